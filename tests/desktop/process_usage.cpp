/*
 * Reads a process's resident memory and counts its open descriptors, giving both or nothing.
 */
#include "process_usage.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

std::optional<ProcessUsage> UsageOf(pid_t process) {
  const std::string directory = "/proc/" + std::to_string(process);
  ProcessUsage usage;
  std::ifstream status(directory + "/status");
  std::string line;
  bool resident = false;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      // stol skips the padding and stops at the unit: "VmRSS:   5120 kB" gives 5120.
      usage.residentKiB = std::stol(line.substr(6));
      resident = true;
    }
  }
  // A process that has exited but is not yet reaped has a status file without VmRSS.
  if (!resident) return std::nullopt;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory + "/fd", error), end;
       !error && entry != end; entry.increment(error)) {
    ++usage.openDescriptors;
  }
  if (error) return std::nullopt;
  return usage;
}

// What a running process holds, as /proc shows it from outside.
#pragma once

#include <sys/types.h>

#include <optional>

struct ProcessUsage {
  long residentKiB = 0;     // VmRSS
  int openDescriptors = 0;  // the entries of /proc/PID/fd
};

// None once the process has gone.
std::optional<ProcessUsage> UsageOf(pid_t process);

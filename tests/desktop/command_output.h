// Running a tool to its end and taking what it prints: one that reads the built program
// (objdump, wrestool, unzip) or an icon file (icotool).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandOutput {
  int status = -1;     // the exit status; 128 + the signal if a signal ended it
  std::string output;  // everything it wrote to stdout, bytes as they came
  std::string errors;  // and to stderr
};

// Runs the command (the program first, looked up in PATH) to its end. None, with the reason
// in *why, if it could not be started or had not ended within a minute.
std::optional<CommandOutput> RunForOutput(const std::vector<std::string>& arguments,
                                          std::string* why);

// The start of the process on the project's own windowing system, as windows_main.cpp is
// on Windows.
#include "platform/portable/program_run.h"

int main() {
  return platform::RunProgram();
}

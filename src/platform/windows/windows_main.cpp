// The start of the process on Windows: the floating-point environment is fixed and
// ProgramMain runs. When the window could not be created the reason goes to stderr and the
// status is 1, as on the other platforms.
#include <cstdio>

#include "app/floating_point_environment.h"
#include "app/main_window.h"
#include "platform/dialog/dialog_toolkit.h"

int main() {
  FixFloatingPointEnvironment();
  int status = ProgramMain();
  if (MainWindowHandle == nullptr) {
    std::fprintf(stderr, "quorvantel: %s\n", platform::LastWindowCreationError().c_str());
    status = 1;
  }
  return status;
}

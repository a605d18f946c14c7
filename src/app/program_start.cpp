// The floating-point environment is fixed, signals that ask the program to end are taken
// as a request to close its window, the platform is given the X11 display, and
// ProgramMain runs. When the window could not be created the reason goes to stderr and the
// status is 1; when a signal ended the run, the process ends by that signal once the
// platform is shut down.
#include "app/program_start.h"

#include <cstdio>

#include "app/floating_point_environment.h"
#include "app/main_window.h"
#include "platform/core/termination_request.h"
#include "platform/dialog/dialog_toolkit.h"
#include "platform/display/x11/x11_backend.h"
#include "platform/display_setup.h"

int RunProgramOnX11() {
  FixFloatingPointEnvironment();
  platform::InstallTerminationHandlers();
  platform::UseDisplayBackend(platform::display::MakeX11Backend());
  int status = ProgramMain();
  if (MainWindowHandle == 0) {
    std::fprintf(stderr, "quorvantel: %s\n", platform::LastWindowCreationError().c_str());
    status = 1;
  }
  platform::ShutDownPlatform();
  platform::EndByTerminationSignal();
  return status;
}

// The floating-point environment is fixed, signals that ask the program to end are taken
// as a request to close its window, the platform is given the first display backend that
// opens, and ProgramMain runs. When the window could not be created (no display opened,
// or the build has none) the reason goes to stderr and the status is 1; when a signal ended the
// run, the process ends by that signal once the platform is shut down.
#include "platform/portable/program_run.h"

#include <string>

#include "app/floating_point_environment.h"
#include "app/main_window.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/portable/core/termination_request.h"
#include "platform/portable/display_backends.h"
#include "platform/portable/display_setup.h"
#include "platform/report/failure_line.h"

int platform::RunProgram() {
  FixFloatingPointEnvironment();
  InstallTerminationHandlers();
  std::string noDisplay;
  if (std::unique_ptr<display::DisplayBackend> backend =
          display::OpenFirstDisplayBackend(display::DisplayBackends(), &noDisplay)) {
    UseDisplayBackend(std::move(backend));
  }
  // Without a display the window cannot be made: ProgramMain still runs, and the reason
  // reported is the display's.
  int status = ProgramMain();
  if (MainWindowHandle == 0) {
    const std::string& reason = CurrentDisplay() ? LastWindowCreationError() : noDisplay;
    WriteFailureLine(reason);
    status = 1;
  }
  ShutDownPlatform();
  EndByTerminationSignal();
  return status;
}

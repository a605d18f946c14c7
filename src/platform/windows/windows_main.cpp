// The start of the process on Windows: the floating-point environment is fixed, a fine
// timer resolution is asked for, and ProgramMain runs. When the window could not be
// created the reason goes to stderr and a message box, and the status is 1.
#include "app/floating_point_environment.h"
#include "app/main_window.h"
#include "platform/windows/failure_report.h"
#include "platform/windows/timer_resolution.h"

int main() {
  FixFloatingPointEnvironment();
  const platform::windows::FineTimerResolution fineTimers;
  const int status = ProgramMain();
  if (MainWindowHandle == nullptr) return platform::windows::ReportWindowCreationFailure();
  return status;
}

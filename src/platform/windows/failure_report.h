// A windowed program has no console, so when the window cannot be made the reason goes to
// a message box captioned like the window as well as to stderr.
#pragma once

namespace platform::windows {

// Reports why the last window could not be created (CreateDialogWindow's reason), on
// stderr and in a message box that waits for the user; returns the exit status for it, 1.
int ReportWindowCreationFailure();

}  // namespace platform::windows

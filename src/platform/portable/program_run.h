// The program's run from start to end on the first display that opens, shared by the
// process's start (portable_main.cpp) and by the bench build that records its event flow.
#pragma once

namespace platform {

// Returns the process's exit status: 0 once the window has closed, 1 when it could not
// be created (the reason is on stderr by then). Does not return when a signal such as
// SIGTERM ended the run: the process then ends by that signal.
int RunProgram();

}  // namespace platform

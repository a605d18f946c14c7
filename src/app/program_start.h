// The program's run from start to end on the X11 display, shared by the program itself
// and by the bench build that records its event flow.
#pragma once

// Returns the process's exit status: 0 once the window has closed, 1 when it could not
// be created (the reason is on stderr by then). Does not return when a signal such as
// SIGTERM ended the run: the process then ends by that signal.
int RunProgramOnX11();

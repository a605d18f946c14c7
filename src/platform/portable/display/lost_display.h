// What a backend does when it cannot go on. When the connection to its display breaks
// under the program, the window is gone with it, and nothing may be torn down that would
// talk to the display again, so the process says which display it lost and ends there.
// When the backend breaks one of its own rules, the process says which and aborts.
#pragma once

#include <string_view>

namespace platform::display {

// Writes "lost the connection to " and `display` (the kind of display and its name, e.g.
// the X display ":0", quoted) as the program's failure line and ends the process at once
// with status 1, without running exit handlers or destructors.
[[noreturn]] void EndForLostDisplay(std::string_view display);

// Writes "internal error: " and `what` (the backend's rule that was broken) as the
// program's failure line and aborts, in every kind of build: a mistake of the program's
// own, never the display's doing, shows at once instead of as a wrong picture later.
[[noreturn]] void EndForBackendMistake(std::string_view what);

}  // namespace platform::display

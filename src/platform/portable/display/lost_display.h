// What a backend does when the connection to its display breaks under the program: the
// window is gone with it, and nothing may be torn down that would talk to the display
// again, so the process says which display it lost and ends there.
#pragma once

#include <string_view>

namespace platform::display {

// Writes "lost the connection to " and `display` (the kind of display and its name, e.g.
// the X display ":0", quoted) as the program's failure line and ends the process at once
// with status 1, without running exit handlers or destructors.
[[noreturn]] void EndForLostDisplay(std::string_view display);

}  // namespace platform::display

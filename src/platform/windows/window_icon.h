// Windows shows a window's own icon in its caption, on the taskbar and in Alt+Tab; a
// window of the dialog class has none of its own, so the toolkit gives it the program's.
#pragma once

#include "platform/api/platform_types.h"

namespace platform::windows {

// Sets the program's icon (icon.rc) as the window's large and small icon, at the sizes
// the system uses for them. A program built without the icon leaves the window as it is.
void GiveProgramIcon(HWND window);

}  // namespace platform::windows

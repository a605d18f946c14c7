// The scale of a dialog window on Windows: how many device pixels each of its logical
// pixels takes along each axis, a whole number k >= 1 that follows the dots per inch of
// the monitor the window is on. 96 dots per inch is 100 %; k is rounded down, so that a
// 150 % monitor shows the picture at 1 and a 200 % one at 2, each logical pixel an exact
// k x k block of its value, and nothing is ever blended.
#pragma once

#include "platform/api/platform_types.h"

namespace platform::windows {

// The dots per inch of the usual 100 %.
constexpr unsigned UsualDpi = 96;

// dotsPerInch / 96, rounded down, at least 1.
int ScaleOfDpi(unsigned dotsPerInch);

// The dots per inch the window is shown at: GetDpiForWindow where the system has it (from
// Windows 10 version 1607 on), else the system's own (the screen's LOGPIXELSX), else 96.
unsigned DpiOfWindow(HWND window);

}  // namespace platform::windows

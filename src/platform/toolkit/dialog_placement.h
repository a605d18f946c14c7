// Where a dialog window goes and what it is made with, the same on every platform the
// dialog-window toolkit runs on.
#pragma once

#include "platform/api/platform_types.h"

namespace platform::toolkit {

// The dialog style the toolkit always adds: the default font, no failure for a missing
// control, the three-dimensional look and centring.
constexpr DWORD DialogTemplateStyle = DS_SETFONT | DS_NOFAILCREATE | DS_3DLOOK | DS_CENTER;

// Halving that rounds down for negative values too.
constexpr int HalfRoundedDown(int value) {
  return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// Where an outer extent starts so that it is centred on the span first..end-1 (a work
// area's side), with the halving rounded down.
constexpr int CentredStart(int first, int end, int extent) {
  return HalfRoundedDown(first + end - extent);
}

}  // namespace platform::toolkit

// The window's icon, _NET_WM_ICON, which title bars, taskbars and window switchers show.
// Its pixels are made at build time by quorvantel-icon from the program's own picture
// and compiled in, so the display layer draws nothing of the program's at run time.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <cstdint>

#include "platform/portable/display/x11/atoms.h"

namespace platform::display::x11 {

// The property's items, made by quorvantel-icon: for each size its width, its height and
// its pixels as 0xAARRGGBB, row after row.
extern const std::uint32_t WindowIconCardinals[];
extern const std::size_t WindowIconCardinalCount;

// Gives a new, still unmapped top-level window the icon.
void SetWindowIcon(Display* display, const Atoms& atoms, Window window);

}  // namespace platform::display::x11

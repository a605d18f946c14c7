// The icon in the forms it is handed on in: PNG files, a Windows icon file, and the
// _NET_WM_ICON data that the X11 display compiles in. Every form is opaque.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "icon_picture.h"

using Bytes = std::vector<std::uint8_t>;

// A Windows icon file holding the squares in the order given (each 1 to 256 pixels a
// side): a 256-pixel square as an embedded PNG, every other one as a 32-bit bitmap with
// an all-opaque mask. Empty if a PNG could not be made.
Bytes EncodeIco(const std::vector<RgbPicture>& squares);

// C++ source defining WindowIconCardinals and WindowIconCardinalCount (see
// platform/display/x11/window_icon.h): for each square its width, its height and its
// pixels as 0xAARRGGBB, row after row, as _NET_WM_ICON holds them.
std::string WindowIconSource(const std::vector<RgbPicture>& squares);

// The scale the desktop asks X clients to draw at. Desktops that scale the screen say so in
// two places: the Xft.dpi resource of the root window's RESOURCE_MANAGER (192 at 200 %),
// which Xlib's resource manager reads, and the Xft/DPI setting of XSETTINGS, in 1024ths of
// a dot per inch, which settings daemons publish as well. Where both say something, the
// resource wins (docs/architecture.md, Scaling, says why). The screen's scale is that
// resolution over the 96 dots per inch of an unscaled screen, rounded down.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::display::x11 {

// The largest scale taken from the desktop: a client area of 640k x 480k pixels still
// fits every X server's window size, and its images stay a few tens of megabytes.
constexpr int LargestScreenScale = 8;

// The scale that a resource database (the text of RESOURCE_MANAGER) asks for, read as
// Xlib's resource manager reads it: the value it finds for the name Xft.dpi of class
// Xft.Dpi (so wildcard lines such as "*dpi: 192" count, and the most specific line
// wins), taken as a plain decimal number of dots per inch: floor(dpi / 96), between 1 and
// LargestScreenScale. None without such a value, or with one that is not a positive
// number.
std::optional<int> ScaleFromResources(std::string_view resources);

// The scale that the data of an XSETTINGS owner's _XSETTINGS_SETTINGS property asks for
// with its Xft/DPI setting (an integer, 1024ths of a dot per inch), on the same terms;
// none without a positive one, or when the data is not a whole settings list.
std::optional<int> ScaleFromSettings(std::span<const std::uint8_t> settings);

// The scale that the desktop of the display asks for: that of the RESOURCE_MANAGER of its
// first screen, else that of the XSETTINGS of its default screen, else 1.
int ReadScreenScale(Display* display);

}  // namespace platform::display::x11

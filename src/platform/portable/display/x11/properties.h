// Reading and writing window properties of 32-bit items (CARDINAL, WINDOW, ATOM), which
// Xlib hands over as longs whatever the width of long, and reading text ones.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::display::x11 {

// The items of the property, or none if the window lacks it or it has another type or
// format.
std::vector<long> ReadLongs(Display* display, Window window, Atom property, Atom type);

// The bytes of a text property of 8-bit items (UTF8_STRING, STRING), up to 4 KB; empty if
// the window lacks it or it has another type or format.
std::string ReadText(Display* display, Window window, Atom property, Atom type);

// The bytes of a property of 8-bit items, up to `longestLongs` units of 32 bits; none if the
// window lacks it or it has another type or format.
std::optional<std::vector<std::uint8_t>> ReadBytes(Display* display, Window window, Atom property,
                                                   Atom type, long longestLongs);

void WriteLongs(Display* display, Window window, Atom property, Atom type,
                const std::vector<long>& items);

}  // namespace platform::display::x11

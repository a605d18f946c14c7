#include "platform/portable/display/x11/properties.h"

namespace platform::display::x11 {

namespace {

// Enough for every property the backend reads but the desktop's resources and settings.
constexpr long LongestUsualPropertyLongs = 1024;

// Hands the items of the property to `take` (as Xlib gives them: longs for 32-bit items,
// bytes for 8-bit ones) if the window has it with this type and format; up to
// `longestLongs` units of 32 bits.
template <typename Take>
void ReadItems(Display* display, Window window, Atom property, Atom type, int format,
               long longestLongs, Take take) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, longestLongs, False, type,
                                        &actualType, &actualFormat, &count, &bytesAfter, &data);
  if (status == Success && actualType == type && actualFormat == format && data) {
    take(data, count);
  }
  if (data) XFree(data);
}

}  // namespace

std::vector<long> ReadLongs(Display* display, Window window, Atom property, Atom type) {
  std::vector<long> items;
  ReadItems(display, window, property, type, 32, LongestUsualPropertyLongs,
            [&](const unsigned char* data, unsigned long count) {
              const auto* values = reinterpret_cast<const long*>(data);
              items.assign(values, values + count);
            });
  return items;
}

std::string ReadText(Display* display, Window window, Atom property, Atom type) {
  std::string text;
  ReadItems(display, window, property, type, 8, LongestUsualPropertyLongs,
            [&](const unsigned char* data, unsigned long count) {
              text.assign(reinterpret_cast<const char*>(data), count);
            });
  return text;
}

std::optional<std::vector<std::uint8_t>> ReadBytes(Display* display, Window window, Atom property,
                                                   Atom type, long longestLongs) {
  std::optional<std::vector<std::uint8_t>> bytes;
  ReadItems(
      display, window, property, type, 8, longestLongs,
      [&](const unsigned char* data, unsigned long count) { bytes.emplace(data, data + count); });
  return bytes;
}

void WriteLongs(Display* display, Window window, Atom property, Atom type,
                const std::vector<long>& items) {
  XChangeProperty(display, window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
}

}  // namespace platform::display::x11

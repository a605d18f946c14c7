#include "platform/portable/display/x11/properties.h"

namespace platform::display::x11 {

std::vector<long> ReadLongs(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  // A long length large enough for every property the backend reads.
  const int status = XGetWindowProperty(display, window, property, 0, 1024, False, type,
                                        &actualType, &actualFormat, &count, &bytesAfter, &data);
  std::vector<long> items;
  if (status == Success && actualType == type && actualFormat == 32 && data) {
    const auto* values = reinterpret_cast<const long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

std::string ReadText(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  // The length is in 32-bit units.
  const int status = XGetWindowProperty(display, window, property, 0, 1024, False, type,
                                        &actualType, &actualFormat, &count, &bytesAfter, &data);
  std::string text;
  if (status == Success && actualType == type && actualFormat == 8 && data) {
    text.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data) XFree(data);
  return text;
}

void WriteLongs(Display* display, Window window, Atom property, Atom type,
                const std::vector<long>& items) {
  XChangeProperty(display, window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
}

}  // namespace platform::display::x11

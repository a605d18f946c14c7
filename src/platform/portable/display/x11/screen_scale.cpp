#include "platform/portable/display/x11/screen_scale.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <optional>
#include <string>

namespace platform::display::x11 {
namespace {

// The resolution of an unscaled screen, as desktops count it.
constexpr double UnscaledDotsPerInch = 96.0;
// Far beyond the largest scale; a longer run of digits counts as this much, so that no
// value overflows.
constexpr double LargestDotsPerInch = 1.0e6;

constexpr std::string_view DotsPerInchName = "Xft.dpi";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A plain decimal number ("192", "144.5"), nothing before or after it; none for anything
// else (a sign, an exponent, letters, an empty value).
std::optional<double> DecimalNumber(std::string_view text) {
  double value = 0;
  std::size_t at = 0;
  bool digits = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = std::min(value * 10 + (text[at] - '0'), LargestDotsPerInch);
    digits = true;
  }
  if (at < text.size() && text[at] == '.') {
    double place = 0.1;
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      value += (text[at] - '0') * place;
      place /= 10;
      digits = true;
    }
  }
  if (!digits || at != text.size()) return std::nullopt;
  return value;
}

}  // namespace

int ScaleFromResources(std::string_view resources) {
  // Resource names are case-sensitive, and a later line of the same name wins, as in the
  // resource manager's own merging.
  std::optional<std::string_view> value;
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    std::string_view line = resources.substr(0, end);
    resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    line = TrimBlanks(line);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    if (TrimBlanks(line.substr(0, colon)) != DotsPerInchName) continue;
    value = TrimBlanks(line.substr(colon + 1));
  }
  if (!value) return 1;
  const std::optional<double> dotsPerInch = DecimalNumber(*value);
  if (!dotsPerInch) return 1;
  const int scale = static_cast<int>(*dotsPerInch / UnscaledDotsPerInch);
  return std::clamp(scale, 1, LargestScreenScale);
}

int ReadScreenScale(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  // The whole database, however long (a long length of a quarter of a million, in 32-bit
  // units, is a megabyte: far more than any desktop's resources).
  const int status =
      XGetWindowProperty(display, RootWindow(display, 0), XA_RESOURCE_MANAGER, 0, 1L << 18, False,
                         XA_STRING, &type, &format, &count, &bytesAfter, &data);
  int scale = 1;
  if (status == Success && type == XA_STRING && format == 8 && data) {
    scale = ScaleFromResources(std::string_view(reinterpret_cast<const char*>(data), count));
  }
  if (data) XFree(data);
  return scale;
}

}  // namespace platform::display::x11

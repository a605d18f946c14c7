#include "platform/portable/display/x11/screen_scale.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/portable/display/x11/errors.h"
#include "platform/portable/display/x11/properties.h"

namespace platform::display::x11 {
namespace {

// The resolution of an unscaled screen, as desktops count it.
constexpr double UnscaledDotsPerInch = 96.0;
// Far beyond the largest scale; a longer run of digits counts as this much, so that no
// value overflows.
constexpr double LargestDotsPerInch = 1.0e6;
// XSETTINGS gives resolutions in 1024ths of a dot per inch.
constexpr double SettingsUnitsPerDot = 1024.0;

constexpr char DotsPerInchName[] = "Xft.dpi";
constexpr char DotsPerInchClass[] = "Xft.Dpi";
constexpr std::string_view DotsPerInchSetting = "Xft/DPI";

// Far more than any desktop's resources or settings: a long length of a quarter of a
// million, in 32-bit units, is a megabyte.
constexpr long LongestPropertyLongs = 1L << 18;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The resource manager keeps what follows a value on its line (blanks, the carriage
// return of a file written elsewhere); none of it belongs to the number.
std::string_view TrimTrailing(std::string_view text) {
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

std::optional<int> ScaleOfDotsPerInch(double dotsPerInch) {
  if (!(dotsPerInch > 0)) return std::nullopt;
  const double scale = std::floor(std::min(dotsPerInch, LargestDotsPerInch) / UnscaledDotsPerInch);
  return std::clamp(static_cast<int>(scale), 1, LargestScreenScale);
}

// Reads the settings list in the byte order its first byte names.
class SettingsReader {
 public:
  explicit SettingsReader(std::span<const std::uint8_t> data) : data_(data) {
    if (!data_.empty()) mostSignificantFirst_ = data_[0] == MSBFirst;
  }
  bool Skip(std::size_t bytes) {
    if (data_.size() - at_ < bytes) return false;
    at_ += bytes;
    return true;
  }
  // Skips to the next multiple of four bytes from the start.
  bool Align() { return Skip((4 - at_ % 4) % 4); }
  std::optional<std::uint32_t> Card(std::size_t bytes) {
    if (data_.size() - at_ < bytes) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      const std::size_t from = mostSignificantFirst_ ? i : bytes - 1 - i;
      value = (value << 8) | data_[at_ + from];
    }
    at_ += bytes;
    return value;
  }
  std::optional<std::string_view> Text(std::size_t length) {
    if (data_.size() - at_ < length) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(data_.data() + at_), length);
    at_ += length;
    return text;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t at_ = 0;
  bool mostSignificantFirst_ = false;
};

// The kinds of value a setting has.
enum SettingType : std::uint32_t { IntegerSetting = 0, StringSetting = 1, ColourSetting = 2 };

std::optional<int> ReadSettingsScale(Display* display) {
  const std::string selectionName = "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
  const Atom selection = XInternAtom(display, selectionName.c_str(), False);
  const Atom settings = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
  // The owner's window belongs to another client, which may leave at any moment.
  ErrorTrap trap(display);
  const Window owner = XGetSelectionOwner(display, selection);
  if (owner == None) return std::nullopt;
  const std::optional<std::vector<std::uint8_t>> data =
      ReadBytes(display, owner, settings, settings, LongestPropertyLongs);
  if (trap.Failed() || !data) return std::nullopt;
  return ScaleFromSettings(*data);
}

}  // namespace

std::optional<int> ScaleFromResources(std::string_view resources) {
  XrmInitialize();
  // The database stops at a NUL, as the resource manager's own reading of the property does.
  const std::string text(resources);
  XrmDatabase database = XrmGetStringDatabase(text.c_str());
  if (!database) return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  std::optional<int> scale;
  if (XrmGetResource(database, DotsPerInchName, DotsPerInchClass, &type, &value) && value.addr) {
    // The value's size counts its terminating NUL.
    const std::string_view found(value.addr, value.size > 0 ? value.size - 1 : 0);
    if (const std::optional<double> dotsPerInch = DecimalNumber(TrimTrailing(found))) {
      scale = ScaleOfDotsPerInch(*dotsPerInch);
    }
  }
  XrmDestroyDatabase(database);
  return scale;
}

std::optional<int> ScaleFromSettings(std::span<const std::uint8_t> settings) {
  SettingsReader reader(settings);
  // The byte order and three bytes of padding, the serial, the number of settings.
  std::optional<std::uint32_t> count;
  if (!reader.Skip(4) || !reader.Card(4) || !(count = reader.Card(4))) return std::nullopt;
  std::optional<int> scale;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::optional<std::uint32_t> type = reader.Card(1);
    std::optional<std::uint32_t> nameLength;
    if (!type || !reader.Skip(1) || !(nameLength = reader.Card(2))) return std::nullopt;
    const std::optional<std::string_view> name = reader.Text(*nameLength);
    // The name is padded to four bytes; the serial of its last change follows.
    if (!name || !reader.Align() || !reader.Card(4)) return std::nullopt;
    if (*type == IntegerSetting) {
      const std::optional<std::uint32_t> value = reader.Card(4);
      if (!value) return std::nullopt;
      if (*name == DotsPerInchSetting) {
        scale = ScaleOfDotsPerInch(static_cast<std::int32_t>(*value) / SettingsUnitsPerDot);
      }
    } else if (*type == StringSetting) {
      const std::optional<std::uint32_t> length = reader.Card(4);
      if (!length || !reader.Skip(*length) || !reader.Align()) return std::nullopt;
    } else if (*type == ColourSetting) {
      if (!reader.Skip(8)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return scale;
}

int ReadScreenScale(Display* display) {
  const std::optional<std::vector<std::uint8_t>> resources = ReadBytes(
      display, RootWindow(display, 0), XA_RESOURCE_MANAGER, XA_STRING, LongestPropertyLongs);
  if (resources) {
    const std::string_view text(reinterpret_cast<const char*>(resources->data()),
                                resources->size());
    if (const std::optional<int> scale = ScaleFromResources(text)) return *scale;
  }
  return ReadSettingsScale(display).value_or(1);
}

}  // namespace platform::display::x11

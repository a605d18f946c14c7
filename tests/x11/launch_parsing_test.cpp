// What the X11 display reads off the desktop without asking the server anything more: the
// scale in a resource database and in a settings list, and the time and the ending message of a
// launch id.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/portable/display/x11/screen_scale.h"
#include "platform/portable/display/x11/startup_notification.h"

namespace {

using platform::display::x11::ScaleFromResources;
using platform::display::x11::ScaleFromSettings;
using platform::display::x11::StartupRemoveMessage;
using platform::display::x11::StartupTime;

struct ResourceCase {
  const char* resources;
  std::optional<int> scale;
};

constexpr std::optional<int> NoScale = std::nullopt;

// Whole multiples of 96 rounded down; anything that is not a plain positive number, and
// no Xft.dpi at all, is no scale. The names are matched as Xlib's resource manager
// matches them: a wildcard line counts, the more specific line wins over it, and of two
// lines of the same name the later one.
const ResourceCase ResourceCases[] = {
    {"", NoScale},
    {"Xft.antialias:\t1\nXft.hinting:\t1\n", NoScale},
    {"Xft.dpi:\t96\n", 1},
    {"Xft.dpi:\t144\n", 1},
    {"Xft.dpi:\t191\n", 1},
    {"Xft.dpi:\t192\n", 2},
    {"Xft.antialias:\t1\nXft.dpi:\t288\nXft.rgba:\trgb\n", 3},
    {"Xft.dpi:\t192.5", 2},
    {"Xft.dpi: 288\r\n", 3},
    {"  Xft.dpi :  192  \n", 2},
    {"Xft.dpi:\t192\nXft.dpi:\t96\n", 1},
    {"Xft.dpi:\t96\nXft.dpi:\t288\n", 3},
    // Wildcards and the class name, as the resource manager reads them.
    {"*dpi:\t192\n", 2},
    {"Xft*dpi:\t192\n", 2},
    {"*Dpi:\t288\n", 3},
    {"Xft.Dpi:\t192\n", 2},
    {"?.dpi:\t192\n", 2},
    {"Xft.dpi:\t96\n*dpi:\t192\n", 1},
    {"*dpi:\t192\nXft.dpi:\t96\n", 1},
    {"Xft*dpi:\t288\n*dpi:\t192\n", 3},
    // A line continued on the next, as the resource manager joins it.
    {"Xft.dpi:\t1\\\n92\n", 2},
    // Resource names are case-sensitive, and a comment or another name is no Xft.dpi.
    {"xft.dpi:\t192\n", NoScale},
    {"XFT.DPI:\t192\n", NoScale},
    {"! Xft.dpi:\t192\n", NoScale},
    {"Xft.dpi2:\t192\n", NoScale},
    {"Xft.dpi.x:\t192\n", NoScale},
    {"Other*dpi:\t192\n", NoScale},
    // Garbage, a sign, an exponent, an empty value.
    {"Xft.dpi:\tlarge\n", NoScale},
    {"Xft.dpi:\t192dpi\n", NoScale},
    {"Xft.dpi:\t-192\n", NoScale},
    {"Xft.dpi:\t+192\n", NoScale},
    {"Xft.dpi:\t1.92e2\n", NoScale},
    {"Xft.dpi:\t\n", NoScale},
    {"Xft.dpi", NoScale},
    {"Xft.dpi:\t0\n", NoScale},
    {"Xft.dpi:\t.\n", NoScale},
    // Huge values stop at the largest scale.
    {"Xft.dpi:\t960\n", platform::display::x11::LargestScreenScale},
    {"Xft.dpi:\t99999999999999999999999999999999999999\n",
     platform::display::x11::LargestScreenScale},
};

TEST(ResourceScale, IsXftDpiOver96RoundedDown) {
  for (const ResourceCase& c : ResourceCases) {
    EXPECT_EQ(ScaleFromResources(c.resources), c.scale) << '"' << c.resources << '"';
  }
}

// A settings list as an XSETTINGS owner writes it, in either byte order: integer, string
// and colour settings, each name padded to four bytes.
class SettingsList {
 public:
  explicit SettingsList(bool mostSignificantFirst) : msbFirst_(mostSignificantFirst) {}
  SettingsList& Integer(const std::string& name, std::int32_t value) {
    Head(0, name);
    Card(static_cast<std::uint32_t>(value), 4);
    return *this;
  }
  SettingsList& String(const std::string& name, const std::string& value) {
    Head(1, name);
    Card(static_cast<std::uint32_t>(value.size()), 4);
    Bytes(value);
    return *this;
  }
  SettingsList& Colour(const std::string& name) {
    Head(2, name);
    Card(0xffff, 2), Card(0, 2), Card(0, 2), Card(0xffff, 2);
    return *this;
  }
  std::vector<std::uint8_t> Data() const {
    std::vector<std::uint8_t> data{static_cast<std::uint8_t>(msbFirst_ ? 1 : 0), 0, 0, 0};
    Append(data, 7, 4);  // the serial
    Append(data, count_, 4);
    data.insert(data.end(), body_.begin(), body_.end());
    return data;
  }

 private:
  void Head(std::uint32_t type, const std::string& name) {
    ++count_;
    Card(type, 1);
    Card(0, 1);
    Card(static_cast<std::uint32_t>(name.size()), 2);
    Bytes(name);
    Card(3, 4);  // the serial of the setting's last change
  }
  void Bytes(const std::string& text) {
    body_.insert(body_.end(), text.begin(), text.end());
    while (body_.size() % 4 != 0) body_.push_back(0);
  }
  void Card(std::uint32_t value, int bytes) { Append(body_, value, bytes); }
  void Append(std::vector<std::uint8_t>& to, std::uint32_t value, int bytes) const {
    for (int i = 0; i < bytes; ++i) {
      const int shift = 8 * (msbFirst_ ? bytes - 1 - i : i);
      to.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }
  bool msbFirst_;
  std::uint32_t count_ = 0;
  std::vector<std::uint8_t> body_;
};

TEST(SettingsScale, IsXftDpiIn1024thsOver96RoundedDown) {
  for (const bool msbFirst : {false, true}) {
    SCOPED_TRACE(msbFirst ? "most significant byte first" : "least significant byte first");
    const auto list = [msbFirst] { return SettingsList(msbFirst); };
    EXPECT_EQ(ScaleFromSettings(list().Integer("Xft/DPI", 196608).Data()), 2);
    EXPECT_EQ(ScaleFromSettings(list().Integer("Xft/DPI", 98304).Data()), 1);
    EXPECT_EQ(ScaleFromSettings(list().Integer("Xft/DPI", 196607).Data()), 1);
    EXPECT_EQ(ScaleFromSettings(list().Integer("Xft/DPI", 294912).Data()), 3);
    EXPECT_EQ(ScaleFromSettings(list().Integer("Xft/DPI", 0x7fffffff).Data()),
              platform::display::x11::LargestScreenScale);
    // Settings before it of every kind, with names and strings of every padding.
    EXPECT_EQ(ScaleFromSettings(list()
                                    .String("Net/ThemeName", "Adwaita")
                                    .Colour("Gtk/Color")
                                    .Integer("Xft/Antialias", 1)
                                    .String("Gtk/FontName", "Cantarell 11")
                                    .Integer("Xft/DPI", 196608)
                                    .String("Xft/RGBA", "rgb")
                                    .Data()),
              2);
    // The desktop's default (-1), nothing, another name, another kind of value.
    EXPECT_EQ(ScaleFromSettings(list().Integer("Xft/DPI", -1).Data()), NoScale);
    EXPECT_EQ(ScaleFromSettings(list().Integer("Xft/DPI", 0).Data()), NoScale);
    EXPECT_EQ(ScaleFromSettings(list().Data()), NoScale);
    EXPECT_EQ(ScaleFromSettings(list().Integer("Xft/Dpi", 196608).Data()), NoScale);
    EXPECT_EQ(ScaleFromSettings(list().String("Xft/DPI", "196608").Data()), NoScale);
    // A list cut short anywhere is no list.
    const std::vector<std::uint8_t> whole =
        list().String("Net/ThemeName", "Adwaita").Integer("Xft/DPI", 196608).Data();
    for (std::size_t length = 0; length < whole.size(); ++length) {
      EXPECT_EQ(ScaleFromSettings(std::span(whole.data(), length)), NoScale) << length << " bytes";
    }
  }
}

struct TimeCase {
  const char* id;
  std::optional<unsigned long> time;
};

// The digits after the last "_TIME", to the end, as a 32-bit server time other than 0.
const TimeCase TimeCases[] = {
    {"launcher-1-host-prog-0_TIME12345", 12345ul},
    {"a_TIME1_TIME22", 22ul},
    {"_TIME4294967295", 4294967295ul},
    {"no-time-here", std::nullopt},
    {"launcher_TIME", std::nullopt},
    {"launcher_TIME12x", std::nullopt},
    {"launcher_TIME-5", std::nullopt},
    {"launcher_TIME0", std::nullopt},
    {"launcher_TIME4294967296", std::nullopt},
    {"launcher_time12345", std::nullopt},
};

TEST(LaunchId, TimeIsTheDigitsAfterTheLastTimeMark) {
  for (const TimeCase& c : TimeCases) {
    const std::optional<Time> time = StartupTime(c.id);
    EXPECT_EQ(time ? std::optional<unsigned long>(*time) : std::nullopt, c.time) << c.id;
  }
}

TEST(LaunchId, RemoveMessageQuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(StartupRemoveMessage("plain-id_TIME5"), "remove: ID=plain-id_TIME5");
  EXPECT_EQ(StartupRemoveMessage("two words"), R"(remove: ID="two words")");
  EXPECT_EQ(StartupRemoveMessage(R"(say "hi")"), R"(remove: ID="say \"hi\"")");
  EXPECT_EQ(StartupRemoveMessage(R"(back\slash)"), R"(remove: ID="back\\slash")");
}

}  // namespace

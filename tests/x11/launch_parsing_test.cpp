// What the X11 display reads off the desktop without asking the server anything more: the
// scale in a resource database, and the time and the ending message of a launch id.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/portable/display/x11/screen_scale.h"
#include "platform/portable/display/x11/startup_notification.h"

namespace {

using platform::display::x11::ScaleFromResources;
using platform::display::x11::StartupRemoveMessage;
using platform::display::x11::StartupTime;

struct ResourceCase {
  const char* resources;
  int scale;
};

// Whole multiples of 96 rounded down; anything that is not a plain positive number, and
// no Xft.dpi at all, is no scale; a later line wins, as in the resource manager.
const ResourceCase ResourceCases[] = {
    {"", 1},
    {"Xft.antialias:\t1\nXft.hinting:\t1\n", 1},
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
    // Resource names are case-sensitive, and a comment or another name is no Xft.dpi.
    {"xft.dpi:\t192\n", 1},
    {"XFT.DPI:\t192\n", 1},
    {"! Xft.dpi:\t192\n", 1},
    {"Xft.dpi2:\t192\n*dpi:\t192\nXft*dpi:\t192\n", 1},
    // Garbage, a sign, an exponent, an empty value.
    {"Xft.dpi:\tlarge\n", 1},
    {"Xft.dpi:\t192dpi\n", 1},
    {"Xft.dpi:\t-192\n", 1},
    {"Xft.dpi:\t+192\n", 1},
    {"Xft.dpi:\t1.92e2\n", 1},
    {"Xft.dpi:\t\n", 1},
    {"Xft.dpi", 1},
    {"Xft.dpi:\t0\n", 1},
    {"Xft.dpi:\t.\n", 1},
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

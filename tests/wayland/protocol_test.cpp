// What the program says to the compositor, read by a watch between the two
// (tests/desktop/wayland/protocol_watch.h), where the screen cannot show it: pings answered
// at once, in a rest and while the halves move; no buffer written while the compositor
// holds it; and after a change of the output's scale, or a move to an output of another
// scale, a buffer of the new device size at the new buffer scale within 100 ms.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "wayland_program.h"

namespace {

using Clock = ProtocolWatch::Clock;
using Record = ProtocolWatch::Record;
using Milliseconds = std::chrono::duration<double, std::milli>;

// How soon a pong must come, and a buffer at a new scale.
constexpr std::chrono::milliseconds PongWithin{50};
constexpr std::chrono::milliseconds NewScaleWithin{100};
// How long a ping or a change is waited for at most, to tell a late answer from none.
constexpr std::chrono::seconds AnswerWaitedFor{5};
// The first rest, from the first present on.
constexpr std::chrono::milliseconds Rest{500};

// The program started through a watch of its own on the compositor.
struct WatchedProgram {
  explicit WatchedProgram(const Compositor& compositor)
      : watch(compositor.SocketPath()), program(compositor, &watch) {}
  ProtocolWatch watch;
  WaylandProgram program;
};

std::string Confusions(const Record& record) {
  std::string text;
  for (const std::string& confusion : record.confusions) text += "\n  " + confusion;
  return text;
}

// Waits until the window has been given `count` buffers; false, saying why, if it never was.
bool WaitForBuffers(WatchedProgram& watched, std::size_t count, std::string* why) {
  if (watched.watch.WaitFor([&](const Record& r) { return r.shown.size() >= count || r.ended; },
                            Patience) &&
      watched.watch.Now().shown.size() >= count) {
    return true;
  }
  *why = "the window was given " + std::to_string(watched.watch.Now().shown.size()) +
         " buffers, not " + std::to_string(count) + "; the program's stderr:\n" +
         watched.program.process().Stderr();
  return false;
}

// Pings the program on each xdg_wm_base it bound and says how the pongs came: empty when
// each came within PongWithin. *sent is when the pings went.
std::string PingAndWait(ProtocolWatch& watch, Clock::time_point* sent) {
  const std::size_t before = watch.Now().pings.size();
  const int bases = watch.PingAll();
  if (bases == 0) return "the program bound no xdg_wm_base";
  const auto answered = [&](const Record& r) {
    if (r.pings.size() < before + static_cast<std::size_t>(bases)) return false;
    for (std::size_t i = before; i < r.pings.size(); ++i) {
      if (!r.pings[i].answeredAfter) return false;
    }
    return true;
  };
  watch.WaitFor(answered, AnswerWaitedFor);
  const Record record = watch.Now();
  std::ostringstream faults;
  for (std::size_t i = before; i < record.pings.size(); ++i) {
    const ProtocolWatch::Ping& ping = record.pings[i];
    *sent = ping.sent;
    if (!ping.answeredAfter) {
      faults << "the ping on xdg_wm_base " << ping.base << " was not answered within "
             << AnswerWaitedFor.count() << " s; ";
    } else if (*ping.answeredAfter > PongWithin) {
      faults << "the ping on xdg_wm_base " << ping.base << " was answered after "
             << Milliseconds(*ping.answeredAfter).count() << " ms; ";
    } else {
      std::cout << "a pong on xdg_wm_base " << ping.base << " after "
                << Milliseconds(*ping.answeredAfter).count() << " ms\n";
    }
  }
  if (record.pings.size() == before) faults << "no ping went";
  return faults.str();
}

TEST(WaylandPings, EachIsAnsweredInTheFirstRestAndWhileTheHalvesMove) {
  WatchedProgram watched(SharedCompositor());
  std::string why;
  ASSERT_TRUE(watched.watch.Listening(&why)) << why;
  ASSERT_TRUE(WaitForBuffers(watched, 1, &why)) << why;
  const Clock::time_point firstPresent = watched.watch.Now().shown[0].at;

  Clock::time_point sent;
  EXPECT_EQ(PingAndWait(watched.watch, &sent), "") << "in the first rest";
  // The rest shows one buffer, and the halves move on after it.
  EXPECT_LT(sent - firstPresent, Rest) << "the ping went after the first rest (the machine "
                                          "was too busy to send it within the rest)";

  // Moving: buffers come one a tick.
  ASSERT_TRUE(WaitForBuffers(watched, 4, &why)) << why;
  EXPECT_EQ(PingAndWait(watched.watch, &sent), "") << "while the halves move";
  const Record record = watched.watch.Now();
  EXPECT_GT(record.shown.back().at, record.shown[1].at) << "the halves were not moving";
  EXPECT_TRUE(record.confusions.empty()) << Confusions(record);
}

TEST(WaylandHeldBuffers, NoBufferIsWrittenBeforeTheCompositorReleasesIt) {
  WatchedProgram watched(SharedCompositor());
  std::string why;
  ASSERT_TRUE(watched.watch.Listening(&why)) << why;
  // The first rest, the halves out to 100 and most of the way back: at 50 ticks a second,
  // about 4 s, every buffer given and taken back many times.
  ASSERT_TRUE(WaitForBuffers(watched, 150, &why)) << why;
  const Record record = watched.watch.Now();
  EXPECT_GT(record.releases, 0) << "the compositor released no buffer: nothing was checked";
  std::string writes;
  for (const std::string& write : record.heldBufferWrites) writes += "\n  " + write;
  EXPECT_TRUE(record.heldBufferWrites.empty())
      << record.heldBufferWrites.size() << " of " << record.shown.size()
      << " buffers given were written while held:" << writes;
  EXPECT_TRUE(record.confusions.empty()) << Confusions(record);
  std::cout << record.shown.size() << " buffers given, " << record.releases << " released\n";
}

// One change of the window's scale: what makes it, and the scale that follows.
struct ScaleStep {
  std::function<bool(Compositor&, std::string*)> change;
  int scale;
};

// Makes the change and checks that the window is given a buffer of 640k x 480k at buffer
// scale k within NewScaleWithin of the last event that told the program of it, and none of
// another size after it; empty when so. *at is when that buffer came.
std::string ChangeAndCheck(Compositor& compositor, ProtocolWatch& watch, const ScaleStep& step,
                           Clock::time_point* at) {
  const Record before = watch.Now();
  std::string why;
  if (!step.change(compositor, &why)) return "the change could not be made: " + why;
  const int width = 640 * step.scale;
  const int height = 480 * step.scale;
  const auto fits = [&](const ProtocolWatch::Shown& shown) {
    return shown.width == width && shown.height == height && shown.bufferScale == step.scale;
  };
  std::size_t found = 0;
  watch.WaitFor(
      [&](const Record& r) {
        for (std::size_t i = before.shown.size(); i < r.shown.size(); ++i) {
          if (fits(r.shown[i])) {
            found = i;
            return true;
          }
        }
        return r.ended;
      },
      AnswerWaitedFor);
  const Record record = watch.Now();
  std::ostringstream fault;
  if (found == 0) {
    fault << "no buffer of " << width << " x " << height << " at buffer scale " << step.scale
          << " came within " << AnswerWaitedFor.count() << " s; the last given: ";
    if (record.shown.empty()) return fault.str() + "none";
    const ProtocolWatch::Shown& last = record.shown.back();
    fault << last.width << " x " << last.height << " at " << last.bufferScale;
    return fault.str();
  }
  const ProtocolWatch::Shown& shown = record.shown[found];
  *at = shown.at;
  std::optional<Clock::time_point> told;
  for (std::size_t i = before.scaleNews.size(); i < record.scaleNews.size(); ++i) {
    if (record.scaleNews[i].at <= shown.at) told = record.scaleNews[i].at;
  }
  if (!told) return "the compositor told the program nothing of the change";
  const Clock::duration took = shown.at - *told;
  std::cout << "the buffer at scale " << step.scale << " came " << Milliseconds(took).count()
            << " ms after the compositor told of the change\n";
  if (took > NewScaleWithin) {
    fault << "the buffer at scale " << step.scale << " came " << Milliseconds(took).count()
          << " ms after the compositor told of the change; ";
  }
  return fault.str();
}

// Checks that no buffer of another size than 640k x 480k was given from index `from` on.
std::string AllAtScale(const Record& record, std::size_t from, int scale) {
  for (std::size_t i = from; i < record.shown.size(); ++i) {
    const ProtocolWatch::Shown& shown = record.shown[i];
    if (shown.width != 640 * scale || shown.height != 480 * scale || shown.bufferScale != scale) {
      return "a buffer of " + std::to_string(shown.width) + " x " + std::to_string(shown.height) +
             " at " + std::to_string(shown.bufferScale) + " came after the change to scale " +
             std::to_string(scale);
    }
  }
  return "";
}

// A change in the first rest, then one back while the halves move: each followed by the
// buffers of the new scale.
void CheckChanges(Compositor& compositor, ProtocolWatch& watch, WatchedProgram& watched,
                  int startScale, const ScaleStep& inRest, const ScaleStep& moving) {
  std::string why;
  ASSERT_TRUE(watch.Listening(&why)) << why;
  // The first buffer at the start's scale (a window shown before the compositor has said
  // which output it is on takes the largest scale of all first).
  ASSERT_TRUE(watch.WaitFor(
      [&](const Record& r) {
        return r.ended || (!r.shown.empty() && r.shown.back().bufferScale == startScale);
      },
      Patience));
  Record record = watch.Now();
  ASSERT_FALSE(record.ended) << watched.program.process().Stderr();
  const Clock::time_point restBegan = record.shown.front().at;

  Clock::time_point at;
  EXPECT_EQ(ChangeAndCheck(compositor, watch, inRest, &at), "") << "in the first rest";
  EXPECT_LT(at - restBegan, Rest) << "the change came after the first rest (the machine was too "
                                     "busy to make it within the rest)";
  record = watch.Now();
  const std::size_t afterRest = record.shown.size();
  // The halves move: three more buffers, one a tick.
  ASSERT_TRUE(WaitForBuffers(watched, afterRest + 3, &why)) << why;
  EXPECT_EQ(AllAtScale(watch.Now(), afterRest - 1, inRest.scale), "");

  EXPECT_EQ(ChangeAndCheck(compositor, watch, moving, &at), "") << "while the halves move";
  record = watch.Now();
  const std::size_t afterMove = record.shown.size();
  ASSERT_TRUE(WaitForBuffers(watched, afterMove + 3, &why)) << why;
  EXPECT_EQ(AllAtScale(watch.Now(), afterMove - 1, moving.scale), "");
  EXPECT_TRUE(watch.Now().confusions.empty()) << Confusions(watch.Now());
}

ScaleStep OutputScale(int scale) {
  return {[scale](Compositor& c, std::string* why) { return c.SetScale(scale, why); }, scale};
}

class WaylandScaleChangeTold : public testing::TestWithParam<int> {};

TEST_P(WaylandScaleChangeTold, ABufferOfTheNewSizeFollowsEachChange) {
  const int start = GetParam();
  const int other = start == 1 ? 2 : 1;
  std::string why;
  // Scale 1 is the shared compositor's own; the test may change it, and puts it back.
  const ScaleForATest scale(start, &why);
  if (!scale.set()) GTEST_SKIP() << why;
  Compositor& compositor = SharedCompositor();
  WatchedProgram watched(compositor);
  CheckChanges(compositor, watched.watch, watched, start, OutputScale(other), OutputScale(start));
}

INSTANTIATE_TEST_SUITE_P(FromScale, WaylandScaleChangeTold, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                           return "From" + std::to_string(info.param);
                         });

TEST(WaylandTwoOutputs, AMoveToAnOutputOfAnotherScaleIsFollowed) {
  std::string why;
  // A compositor of the test's own, which keeps its second output to itself.
  const std::unique_ptr<Compositor> compositor = Compositor::Start(Compositor::Chosen(), &why);
  ASSERT_TRUE(compositor) << why;
  if (!compositor->AddOutput(2, &why)) GTEST_SKIP() << why;
  WatchedProgram watched(*compositor);
  const auto moveTo = [](int output, int scale) {
    return ScaleStep{
        [output](Compositor& c, std::string* why) { return c.MoveWindowToOutput(output, why); },
        scale};
  };
  CheckChanges(*compositor, watched.watch, watched, 1, moveTo(1, 2), moveTo(0, 1));
}

}  // namespace

// A signal to end the program ends it as that signal, with nothing on stderr and no
// shared memory left behind; the ones it can catch it takes as a request to close.
#include <gtest/gtest.h>
#include <signal.h>

#include "shown_program.h"

namespace {

struct Ending {
  const char* name;
  int signal;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class EndingSignal : public ShownProgram, public testing::WithParamInterface<Ending> {};

TEST_P(EndingSignal, EndsAsThatSignalLeavingNoSharedMemory) {
  ChildProcess& process = program_.process();
  const std::vector<SharedMemorySegment> segments = SharedMemoryCreatedBy(process.pid());
  EXPECT_FALSE(segments.empty()) << "the program used no shared memory";
  for (const SharedMemorySegment& segment : segments) {
    EXPECT_TRUE(segment.markedForRemoval) << "segment " << segment.id;
  }

  ASSERT_EQ(kill(process.pid(), GetParam().signal), 0);
  const std::optional<int> status = process.WaitForExit(Patience);
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_EQ(process.EndingSignal(), GetParam().signal) << "status " << *status;
  EXPECT_EQ(process.Stderr(), "");
  // The server lets go of the segments once it has seen the connection close.
  EXPECT_TRUE(probe_.WaitFor([&] { return SharedMemoryCreatedBy(process.pid()).empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         testing::Values(Ending{"Terminate", SIGTERM}, Ending{"Interrupt", SIGINT},
                                         Ending{"HangUp", SIGHUP}, Ending{"Kill", SIGKILL}),
                         [](const testing::TestParamInfo<Ending>& info) {
                           return info.param.name;
                         });

}  // namespace

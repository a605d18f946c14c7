// The Windows program on a display scaled to 150 %: wine's resolution set to 144 dots per
// inch in the test's configuration. The program declares itself aware of the scale, sizes
// its window in device pixels, and draws every pixel itself, so nothing changes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "command_output.h"
#include "first_rest.h"

namespace {

constexpr const char* DisplaySettings = "HKCU\\Control Panel\\Desktop";

// The resolution a program started now is given; 0 if the report could not be had.
int ReportedResolution() {
  std::string why;
  const std::optional<CommandOutput> report = RunForOutput({"wine", QUORVANTEL_DPI_REPORT}, &why);
  EXPECT_TRUE(report) << why;
  return report ? std::atoi(report->output.c_str()) : 0;
}

bool SetResolution(int dotsPerInch) {
  std::string why;
  const std::optional<CommandOutput> result =
      RunForOutput({"wine", "reg", "add", DisplaySettings, "/v", "LogPixels", "/t", "REG_DWORD",
                    "/d", std::to_string(dotsPerInch), "/f"},
                   &why);
  EXPECT_TRUE(result) << why;
  return result && result->status == 0;
}

class ScaledDisplay : public testing::Test {
 protected:
  static constexpr int Scaled = 144;
  static constexpr int Usual = 96;

  void SetUp() override {
    ASSERT_TRUE(SetResolution(Scaled));
    // Programs started from now on are given the new resolution.
    ASSERT_EQ(ReportedResolution(), Scaled);
  }
  // The other tests run at the usual resolution.
  void TearDown() override { SetResolution(Usual); }
};

TEST_F(ScaledDisplay, TheClientAreaIs640x480AndTheFirstRestIsTheFrameOfOffsetZero) {
  CheckFirstRestShowsTheFrameOfOffsetZero();
}

}  // namespace

// Without a display to open, the program says which display it could not open, in one
// line, and ends with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "child_process.h"
#include "desktop_probe.h"

namespace {

// A display number that no server on this machine answers to.
std::string UnusedDisplay() {
  for (int number = 150;; ++number) {
    const std::string suffix = std::to_string(number);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + suffix) &&
        !std::filesystem::exists("/tmp/.X" + suffix + "-lock")) {
      return ":" + suffix;
    }
  }
}

struct MissingDisplay {
  const char* name;
  std::optional<std::string> display;  // the value of DISPLAY; none: unset
};

void PrintTo(const MissingDisplay& missing, std::ostream* out) {
  *out << "DISPLAY " << (missing.display ? "\"" + *missing.display + "\"" : "unset");
}

class NoDisplay : public testing::TestWithParam<MissingDisplay> {};

TEST_P(NoDisplay, SaysWhichDisplayInOneLineAndEndsWithStatusOne) {
  ChildProcess program(ChildOptions{{QUORVANTEL_BINARY}, {{"DISPLAY", GetParam().display}}, -1});
  const std::optional<int> status = program.WaitForExit(Patience);
  ASSERT_TRUE(status) << "the program is still running";
  EXPECT_EQ(*status, 1);

  const std::string errors = program.Stderr();
  const std::string named = "\"" + GetParam().display.value_or("") + "\"";
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not one line:\n" << errors;
  EXPECT_EQ(errors.rfind("quorvantel: ", 0), 0u) << errors;
  EXPECT_NE(errors.find(named), std::string::npos) << "does not name " << named << ":\n" << errors;
}

INSTANTIATE_TEST_SUITE_P(Display, NoDisplay,
                         testing::Values(MissingDisplay{"Unset", std::nullopt},
                                         MissingDisplay{"WithoutServer", UnusedDisplay()}),
                         [](const testing::TestParamInfo<MissingDisplay>& info) {
                           return info.param.name;
                         });

}  // namespace

// When the Windows program's window cannot be made, a person sees why: the reason goes to a
// message box captioned "Quorvantel" and to stderr, and the exit status is 1.
#include <gtest/gtest.h>

#include "command_output.h"

namespace {

TEST(WindowsProgramFailure, TheReasonIsShownInAMessageBoxAndTheStatusIsOne) {
  // The check program makes the toolkit refuse a window, makes the program's own report of
  // it, and reads the box that appears on the desktop before pressing its OK button.
  std::string why;
  const std::optional<CommandOutput> check =
      RunForOutput({"wine", QUORVANTEL_FAILURE_BOX_CHECK}, &why);
  ASSERT_TRUE(check) << why;
  EXPECT_EQ(check->status, 0) << check->output << check->errors;
  EXPECT_NE(check->errors.find("quorvantel: a window needs a client area of at least one pixel"),
            std::string::npos)
      << check->errors;
}

TEST(WindowsProgramFailure, WithNoDisplayTheProgramSaysWhyAndEndsWithStatusOne) {
  // Without a display wine can make no window at all, the program's included; nor can it
  // show the box, so stderr is where the reason can be seen here.
  std::string why;
  const std::optional<CommandOutput> run =
      RunForOutput({"env", "-u", "DISPLAY", "wine", QUORVANTEL_BINARY}, &why);
  ASSERT_TRUE(run) << why;
  EXPECT_EQ(run->status, 1) << run->errors;
  EXPECT_NE(run->errors.find("quorvantel: the dialog window could not be created"),
            std::string::npos)
      << run->errors;
}

}  // namespace

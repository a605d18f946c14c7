/*
 * Both endings write one failure line and then leave by a call that never returns; neither unwinds
 * the stack, so no caller's destructor runs.
 */
#include "platform/portable/display/lost_display.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/report/failure_line.h"

namespace platform::display {

void EndForLostDisplay(std::string_view display) {
  WriteFailureLine("lost the connection to " + std::string(display));
  _exit(1);
}

void EndForBackendMistake(std::string_view what) {
  WriteFailureLine("internal error: " + std::string(what));
  std::abort();
}

}  // namespace platform::display

#include "platform/portable/display/lost_display.h"

#include <unistd.h>

#include <string>

#include "platform/report/failure_line.h"

namespace platform::display {

void EndForLostDisplay(std::string_view display) {
  WriteFailureLine("lost the connection to " + std::string(display));
  _exit(1);
}

}  // namespace platform::display

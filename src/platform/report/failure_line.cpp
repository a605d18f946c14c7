#include "platform/report/failure_line.h"

#include <cstdio>
#include <string>

namespace platform {

void WriteFailureLine(std::string_view reason) {
  // One write of the whole line, so that nothing another process writes lands inside it.
  std::string line = "quorvantel: ";
  line.append(reason);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace platform

// quorvantel-traced TRACE_FILE: the program exactly as shipped, with a recorder of its
// event flow installed; when the window has closed the events go to TRACE_FILE.
#include <cstdio>

#include "platform/portable/program_run.h"
#include "platform/portable/trace/event_trace.h"
#include "trace_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvantel-traced TRACE_FILE\n");
    return 2;
  }
  TraceFileRecorder recorder;
  platform::trace::UseTraceRecorder(&recorder);
  const int status = platform::RunProgram();
  platform::trace::UseTraceRecorder(nullptr);
  std::string error;
  if (!recorder.WriteTo(argv[1], &error)) {
    std::fprintf(stderr, "quorvantel-traced: %s\n", error.c_str());
    return status == 0 ? 1 : status;
  }
  return status;
}

/*
 * Collects events in memory and moves them to and from a text file. The writer prints three
 * decimal numbers for each event, and the reader takes them back in the same order, so the two
 * must change together. Event numbers are the enum's own values.
 */
#include "trace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

using platform::trace::TraceEvent;

TraceFileRecorder::TraceFileRecorder() {
  // A 20-second run makes some 45 000 events, mostly the idle loop's sleeps.
  events_.reserve(1 << 17);
}

void TraceFileRecorder::Record(TraceEvent event, std::int64_t monotonicNs, std::int64_t value) {
  events_.push_back({event, monotonicNs, value});
}

bool TraceFileRecorder::WriteTo(const std::string& path, std::string* error) const {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  for (const TracedEvent& e : events_) {
    std::fprintf(file, "%d %lld %lld\n", static_cast<int>(e.event),
                 static_cast<long long>(e.monotonicNs), static_cast<long long>(e.value));
  }
  // fclose flushes what stdio still buffers, so a failure of that last write is reported too.
  const bool written = std::fclose(file) == 0;
  if (!written) *error = "cannot write " + path + ": " + std::strerror(errno);
  return written;
}

std::optional<std::vector<TracedEvent>> ReadTraceFile(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return std::nullopt;
  }
  std::vector<TracedEvent> events;
  int event = 0;
  long long ns = 0;
  long long value = 0;
  while (in >> event >> ns >> value) {
    // Checked before the cast; this relies on SleepEnded having the highest number in the enum.
    if (event < 0 || event > static_cast<int>(TraceEvent::SleepEnded)) {
      *error = path + " holds an unknown event " + std::to_string(event);
      return std::nullopt;
    }
    events.push_back({static_cast<TraceEvent>(event), ns, value});
  }
  // A letter where a number belongs stops the loop without reaching the end. An empty file does
  // reach it and gives an empty list, not an error.
  if (!in.eof()) {
    *error = path + " is not a trace file";
    return std::nullopt;
  }
  return events;
}

// The events a traced run of the program recorded, one per line as "<event> <ns> <value>",
// and the recorder that writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/portable/trace/event_trace.h"

struct TracedEvent {
  platform::trace::TraceEvent event;
  std::int64_t monotonicNs;
  std::int64_t value;
};

// Keeps every event in memory while the program runs, so that recording costs no system
// call, and writes them all at the end.
class TraceFileRecorder final : public platform::trace::TraceRecorder {
 public:
  TraceFileRecorder();
  void Record(platform::trace::TraceEvent event, std::int64_t monotonicNs,
              std::int64_t value) override;
  // False, with the reason in *error, if the file could not be written.
  bool WriteTo(const std::string& path, std::string* error) const;

 private:
  std::vector<TracedEvent> events_;
};

// The events of a trace file; none, with the reason in *error, if it cannot be read.
std::optional<std::vector<TracedEvent>> ReadTraceFile(const std::string& path, std::string* error);

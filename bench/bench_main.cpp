// Runs the benchmarks with Google Benchmark's own flags (--benchmark_format,
// --benchmark_out and the rest), then prints the registered ratio lines: after the table
// when the table is the console's, on stderr when it is JSON or CSV, so that the output
// stays what the format promises.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ratio_lines.h"

namespace {

std::vector<RatioLine>& Lines() {
  static std::vector<RatioLine> lines;
  return lines;
}

// The display reporter that the flags ask for, wrapped so that it also keeps, for each
// benchmark, the shortest time per iteration seen over its repetitions (on a shared
// machine the least disturbed run is the truest), or their median when only the
// aggregates are reported.
class RecordingReporter final : public benchmark::BenchmarkReporter {
 public:
  explicit RecordingReporter(benchmark::BenchmarkReporter* shown) : shown_(shown) {}

  bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    shown_->ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type == Run::RT_Iteration || median) && run.iterations > 0 &&
          !run.error_occurred) {
        Keep(realNs_, run.run_name.function_name, run.GetAdjustedRealTime());
        Keep(cpuNs_, run.run_name.function_name, run.GetAdjustedCPUTime());
      }
    }
  }
  void Finalize() override { shown_->Finalize(); }

  std::optional<double> Time(const std::string& name, bool cpu) const {
    const auto& times = cpu ? cpuNs_ : realNs_;
    const auto it = times.find(name);
    if (it == times.end()) return std::nullopt;
    return it->second;
  }
  // Whether the table goes to the console as text, to be followed by more text.
  bool ShowsConsoleTable() const {
    return dynamic_cast<benchmark::ConsoleReporter*>(shown_) != nullptr;
  }

 private:
  static void Keep(std::map<std::string, double>& times, const std::string& name, double time) {
    const auto it = times.find(name);
    if (it == times.end() || time < it->second) times[name] = time;
  }

  benchmark::BenchmarkReporter* shown_;
  std::map<std::string, double> realNs_;
  std::map<std::string, double> cpuNs_;
};

}  // namespace

bool AddRatioLine(const RatioLine& line) {
  Lines().push_back(line);
  return true;
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The library's own choice for the flags given; it keeps it for the whole run.
  RecordingReporter reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::FILE* out = reporter.ShowsConsoleTable() ? stdout : stderr;
  for (const RatioLine& line : Lines()) {
    const auto numerator = reporter.Time(line.numerator, line.cpuTime);
    const auto denominator = reporter.Time(line.denominator, line.cpuTime);
    if (!numerator || !denominator || *denominator <= 0) continue;
    std::fprintf(out, "%s = %.2f", line.text, *numerator / *denominator);
    if (*line.goal) std::fprintf(out, " (goal: %s)", line.goal);
    std::fprintf(out, "\n");
  }
  benchmark::Shutdown();
  return 0;
}

// Runs the benchmarks as usual, then prints how a frame compares with the floor of filling
// the image once: painted whole, and as a tick of the program paints it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

// The console table as usual, plus the shortest time per iteration seen for each
// benchmark over its repetitions (on a shared machine the least disturbed run is the
// truest), or their median when only the aggregates are reported.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions only the aggregates may be reported; their median is taken.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type == Run::RT_Iteration || median) && run.iterations > 0) {
        const std::string name = run.run_name.function_name;
        const double time = run.GetAdjustedRealTime();
        const auto it = nanoseconds_.find(name);
        if (it == nanoseconds_.end() || time < it->second) nanoseconds_[name] = time;
      }
    }
  }
  std::optional<double> Time(const std::string& name) const {
    const auto it = nanoseconds_.find(name);
    if (it == nanoseconds_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto fill = reporter.Time("BM_FillImage");
  const auto whole = reporter.Time("BM_ComposeFrameWhole");
  const auto tick = reporter.Time("BM_ComposeFrame");
  if (fill && whole && tick && *fill > 0) {
    std::printf("frame painted whole / fill = %.2f (goal: at most 1.60)\n", *whole / *fill);
    std::printf("frame of a tick / fill = %.2f\n", *tick / *fill);
  }
  benchmark::Shutdown();
  return 0;
}

// Runs the benchmarks as usual, then prints how a composed frame compares with the floor
// of filling the image once: the figure that says how close drawing a frame comes to
// writing each pixel only once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

// The console table as usual, plus the shortest time per iteration seen for each
// benchmark over its repetitions: on a shared machine the least disturbed run is the
// truest.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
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
  const auto compose = reporter.Time("BM_ComposeFrame");
  const auto fill = reporter.Time("BM_FillImage");
  if (compose && fill && *fill > 0) {
    std::printf("compose / fill = %.2f (goal: at most 1.60)\n", *compose / *fill);
  }
  benchmark::Shutdown();
  return 0;
}

// quorvantel-measure [--seconds N] TRACED_PROGRAM
// Runs the traced program on $DISPLAY for N seconds (20 by default), closes it with
// Escape as a person would, and prints one table of what the run cost the machine and how
// steady its pace was, each figure beside its goal.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "run_statistics.h"
#include "trace_file.h"

extern char** environ;

namespace {

constexpr double NominalCycleMs = 500 + 201 * 20;

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quorvantel-measure: %s\n", message.c_str());
  return 1;
}

pid_t Spawn(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Waits up to the timeout for the child to end; its status and resource use on success.
bool WaitForEnd(pid_t pid, std::chrono::milliseconds timeout, int* status, rusage* usage) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    if (wait4(pid, status, WNOHANG, usage) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

std::string List(const std::vector<double>& values) {
  std::string text;
  for (double v : values) {
    char item[32];
    std::snprintf(item, sizeof item, "%s%.1f", text.empty() ? "" : ", ", v);
    text += item;
  }
  return text.empty() ? "none" : text;
}

void PrintTable(const RunStatistics& stats, double cpuShare, long peakRssKb, double wallS) {
  double cycleSum = 0;
  for (double c : stats.cycleMs) cycleSum += c;
  const double meanCycle = stats.cycleMs.empty() ? 0 : cycleSum / stats.cycleMs.size();
  std::printf("| figure (%.1f s run) | measured | goal |\n|---|---|---|\n", wallS);
  std::printf("| CPU time, share of one core (user + sys over wall) | %.2f %% | at most 1 %% |\n",
              cpuShare * 100);
  std::printf("| peak resident memory | %.1f MB | at most 8 MB |\n", peakRssKb / 1024.0);
  std::printf(
      "| exec to the first frame on the screen | %.1f ms (first fill %.1f ms) | at most "
      "50 ms |\n",
      stats.firstFrameMs.value_or(-1), stats.firstPresentMs.value_or(-1));
  std::printf("| ticks per second while the halves move | %.2f | 50 at most |\n",
              stats.ticksPerSecondMoving);
  std::printf("| tick interval, median | %.2f ms | 20 to 21 ms |\n", stats.medianIntervalMs);
  std::printf("| tick interval, 99th percentile (longest) | %.2f ms (%.2f ms) | at most 25 ms |\n",
              stats.p99IntervalMs, stats.maxIntervalMs);
  std::printf("| each rest | %s ms | 500 ms |\n", List(stats.restMs).c_str());
  std::printf("| each whole cycle | %s ms | %.0f ms |\n", List(stats.cycleMs).c_str(),
              NominalCycleMs);
  std::printf("| mean cycle against %.2f s | %.1f ms (%+.2f %%) | within 2 %% |\n",
              NominalCycleMs / 1e3, meanCycle, (meanCycle / NominalCycleMs - 1) * 100);
  std::printf("\n%d ticks, %d presents\n", stats.ticks, stats.presents);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 20;
  int next = 1;
  if (argc == 4 && std::string(argv[1]) == "--seconds") {
    seconds = std::atoi(argv[2]);
    next = 3;
  }
  if (argc != next + 1 || seconds < 5) {
    std::fprintf(stderr, "usage: quorvantel-measure [--seconds N (5 or more)] TRACED_PROGRAM\n");
    return 2;
  }
  char tracePath[] = "/tmp/quorvantel-trace-XXXXXX";
  const int traceFd = mkstemp(tracePath);
  if (traceFd < 0) return Fail("cannot make a trace file in /tmp");
  close(traceFd);

  const std::int64_t execNs = MonotonicNs();
  const pid_t program = Spawn({argv[next], tracePath});
  if (program < 0) {
    unlink(tracePath);
    return Fail(std::string("cannot start ") + argv[next]);
  }
  int status = 0;
  rusage usage{};
  if (WaitForEnd(program, std::chrono::seconds(seconds), &status, &usage)) {
    unlink(tracePath);
    return Fail("the program ended before it was closed");
  }
  const pid_t key = Spawn({"xdotool", "key", "Escape"});
  int keyStatus = 0;
  if (key > 0) waitpid(key, &keyStatus, 0);
  if (!WaitForEnd(program, std::chrono::seconds(3), &status, &usage)) {
    kill(program, SIGKILL);
    waitpid(program, &status, 0);
    unlink(tracePath);
    return Fail("Escape did not close the program");
  }
  const double wallS = static_cast<double>(MonotonicNs() - execNs) / 1e9;
  std::string error;
  const auto events = ReadTraceFile(tracePath, &error);
  unlink(tracePath);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Fail("the program failed");
  if (!events) return Fail(error);

  const double cpuS = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  PrintTable(Summarise(*events, execNs), cpuS / wallS, usage.ru_maxrss, wallS);
  return 0;
}

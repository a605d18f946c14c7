// quorvantel-measure [--seconds N] [--server-pid PID] TRACED_PROGRAM
// Runs the traced program on $WAYLAND_DISPLAY when it is set, else on $DISPLAY, for N
// seconds (20 by default), closes it with Escape as a person would, and prints one table
// of what the run cost the machine and how steady its pace was, each figure beside its
// goal. Over the same seconds it measures a bare loop that only sleeps 1 ms, the floor of a
// program that polls, and the display server (the process PID: the X server or the
// compositor), so that the program's cost reads against both.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "run_statistics.h"
#include "trace_file.h"

extern char** environ;

namespace {

constexpr double NominalCycleMs = 500 + 201 * 20;
// The program's start is left out of the CPU and byte figures: they cover its steady run.
constexpr std::chrono::seconds WarmUp{2};
// What a present of the whole 640 x 480 image in 32-bit pixels sends.
constexpr std::int64_t WholeImageBytes = 640 * 480 * 4;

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

// A child that does nothing but sleep 1 ms at a time until it is killed.
pid_t StartSleepLoop() {
  const pid_t pid = fork();
  if (pid == 0) {
    const timespec millisecond{0, 1'000'000};
    for (;;) clock_nanosleep(CLOCK_MONOTONIC, 0, &millisecond, nullptr);
  }
  return pid;
}

// The CPU time a process has used so far, all its threads together; none if it is gone.
std::optional<std::int64_t> CpuNs(pid_t pid) {
  clockid_t clock{};
  timespec used{};
  if (pid <= 0 || clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) {
    return std::nullopt;
  }
  return std::int64_t{used.tv_sec} * 1'000'000'000 + used.tv_nsec;
}

// The CPU time of the measured processes at one moment.
struct CpuSample {
  std::int64_t atNs = 0;
  std::optional<std::int64_t> program;
  std::optional<std::int64_t> server;
  std::optional<std::int64_t> loop;
};

CpuSample SampleCpu(pid_t program, pid_t server, pid_t loop) {
  return CpuSample{MonotonicNs(), CpuNs(program), CpuNs(server), CpuNs(loop)};
}

// Shares of one core over the measured seconds; negative when a process could not be read.
struct CpuShares {
  double seconds = 0;
  double program = -1;
  double server = -1;
  double loop = -1;
};

CpuShares Shares(const CpuSample& from, const CpuSample& to) {
  CpuShares shares;
  shares.seconds = static_cast<double>(to.atNs - from.atNs) / 1e9;
  const auto share = [&](const std::optional<std::int64_t>& a,
                         const std::optional<std::int64_t>& b) {
    if (!a || !b || shares.seconds <= 0) return -1.0;
    return static_cast<double>(*b - *a) / 1e9 / shares.seconds;
  };
  shares.program = share(from.program, to.program);
  shares.server = share(from.server, to.server);
  shares.loop = share(from.loop, to.loop);
  return shares;
}

std::string Percent(double share) {
  if (share < 0) return "unknown";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f %%", share * 100);
  return text;
}

std::string Ratio(double share, double floor) {
  if (share < 0 || floor <= 0) return "";
  char text[48];
  std::snprintf(text, sizeof text, " (%.2f times the loop)", share / floor);
  return text;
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

// What the run's display server is called in the table, and where the bytes go.
struct DisplayNames {
  const char* server;
  const char* bytes;
};

void PrintTable(const RunStatistics& stats, const CpuShares& cpu, double megabytesPerSecond,
                long peakRssKb, double wallS, const DisplayNames& names) {
  double cycleSum = 0;
  for (double c : stats.cycleMs) cycleSum += c;
  const double meanCycle = stats.cycleMs.empty() ? 0 : cycleSum / stats.cycleMs.size();
  const double together = cpu.program < 0 || cpu.server < 0 ? -1 : cpu.program + cpu.server;
  std::printf("| figure (%.1f s run; CPU and bytes over the same %.1f s) | measured | goal |\n",
              wallS, cpu.seconds);
  std::printf("|---|---|---|\n");
  std::printf("| a bare loop that only sleeps 1 ms, share of one core | %s | the floor |\n",
              Percent(cpu.loop).c_str());
  std::printf("| the program, share of one core | %s%s | at most 1.3 times the loop |\n",
              Percent(cpu.program).c_str(), Ratio(cpu.program, cpu.loop).c_str());
  std::printf("| its %s, share of one core | %s%s | |\n", names.server, Percent(cpu.server).c_str(),
              Ratio(cpu.server, cpu.loop).c_str());
  std::printf("| the program and its %s together | %s%s | at most 2 times the loop |\n",
              names.server, Percent(together).c_str(), Ratio(together, cpu.loop).c_str());
  std::printf("| bytes %s | %.2f MB/s | at most 5 MB/s |\n", names.bytes, megabytesPerSecond);
  std::printf("| peak resident memory | %.1f MB | at most 8 MB |\n", peakRssKb / 1024.0);
  std::printf(
      "| exec to the first frame on the screen | %.1f ms (first fill %.1f ms) | at most "
      "50 ms |\n",
      stats.firstFrameMs.value_or(-1), stats.firstPresentMs.value_or(-1));
  std::printf("| ticks per second while the halves move | %.2f | 50 at most |\n",
              stats.ticksPerSecondMoving);
  std::printf("| tick interval, shortest | %.3f ms | at least 20.000 ms |\n",
              stats.shortestIntervalMs);
  std::printf("| tick interval, median | %.3f ms | 20.0 to 20.3 ms |\n", stats.medianIntervalMs);
  std::printf("| tick interval, 99th percentile (longest) | %.2f ms (%.2f ms) | at most 25 ms |\n",
              stats.p99IntervalMs, stats.maxIntervalMs);
  std::printf("| each rest | %s ms | at least 500.0 ms |\n", List(stats.restMs).c_str());
  std::printf("| each whole cycle | %s ms | %.0f ms |\n", List(stats.cycleMs).c_str(),
              NominalCycleMs);
  std::printf("| mean cycle against %.2f s | %.1f ms (%+.2f %%) | within 2 %% |\n",
              NominalCycleMs / 1e3, meanCycle, (meanCycle / NominalCycleMs - 1) * 100);
  std::printf("\n%d ticks, %d presents\n", stats.ticks, stats.presents);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 20;
  pid_t server = 0;
  int next = 1;
  for (; next + 1 < argc && argv[next][0] == '-'; next += 2) {
    const std::string option = argv[next];
    if (option == "--seconds") {
      seconds = std::atoi(argv[next + 1]);
    } else if (option == "--server-pid") {
      server = static_cast<pid_t>(std::atoi(argv[next + 1]));
    } else {
      break;
    }
  }
  if (argc != next + 1 || argv[next][0] == '-' || seconds < 5) {
    std::fprintf(stderr,
                 "usage: quorvantel-measure [--seconds N (5 or more)] [--server-pid PID] "
                 "TRACED_PROGRAM\n");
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
  const pid_t loop = StartSleepLoop();
  int status = 0;
  rusage usage{};
  bool ended = WaitForEnd(program, WarmUp, &status, &usage);
  const CpuSample first = SampleCpu(program, server, loop);
  if (!ended) ended = WaitForEnd(program, std::chrono::seconds(seconds) - WarmUp, &status, &usage);
  const CpuSample last = SampleCpu(program, server, loop);
  if (loop > 0) {
    kill(loop, SIGKILL);
    waitpid(loop, nullptr, 0);
  }
  if (ended) {
    unlink(tracePath);
    return Fail("the program ended before it was closed");
  }
  // Escape as a person types it: through the X server's test extension, or on Wayland as
  // a virtual keyboard, which the window must learn of before the key comes.
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  const bool wayland = waylandDisplay && *waylandDisplay;
  const pid_t key = Spawn(wayland ? std::vector<std::string>{"wtype", "-s", "800", "-k", "Escape"}
                                  : std::vector<std::string>{"xdotool", "key", "Escape"});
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

  const CpuShares cpu = Shares(first, last);
  const double bytes =
      static_cast<double>(PresentedBytes(*events, first.atNs, last.atNs, WholeImageBytes));
  PrintTable(Summarise(*events, execNs), cpu, cpu.seconds > 0 ? bytes / cpu.seconds / 1e6 : 0,
             usage.ru_maxrss, wallS,
             wayland ? DisplayNames{"compositor", "copied into the compositor's buffers"}
                     : DisplayNames{"X server", "sent to the X server"});
  return 0;
}

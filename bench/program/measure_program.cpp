// quorvantel-measure [--seconds N] [--server-pid PID] [--poll-floor PROGRAM]
//                    [--drawing-floor PROGRAM --drawing-server-pid PID
//                     [--drawing-env NAME=VALUE]...] TRACED_PROGRAM
// Runs the traced program on $WAYLAND_DISPLAY when it is set, else on $DISPLAY, for N
// seconds (20 by default), closes it with Escape as a person would, and prints one table
// of what the run cost the machine and how steady its pace was, each figure beside its
// goal. Over the same seconds it measures a bare loop that only sleeps 1 ms, the display
// server (the process PID: the X server or the compositor) and the floors it is given:
// the poll floor, started beside the program on the same display, which only polls the
// connection every 1 ms; and the drawing floor, started on a display of its own (the
// environment changed by --drawing-env) whose server is the process given, which presents
// a tick's rectangles at the program's pace. So the program's cost reads against what any
// program pays that polls its display, and with its server against what the display costs
// anyway for the same changes.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Starts the program with this process's environment, where `changed` (NAME=VALUE each)
// replaces or adds variables.
pid_t Spawn(const std::vector<std::string>& arguments,
            const std::vector<std::string>& changed = {}) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const bool replaced = std::any_of(changed.begin(), changed.end(), [&](const std::string& c) {
      const std::size_t equals = c.find('=');
      return entry.compare(0, equals + 1, c, 0, equals + 1) == 0;
    });
    if (!replaced) envp.push_back(*e);
  }
  for (const std::string& c : changed) envp.push_back(const_cast<char*>(c.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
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
struct Measured {
  pid_t program = 0;
  pid_t server = 0;
  pid_t loop = 0;
  pid_t pollFloor = 0;
  pid_t drawingFloor = 0;
  pid_t drawingServer = 0;
};

struct CpuSample {
  std::int64_t atNs = 0;
  std::optional<std::int64_t> program;
  std::optional<std::int64_t> server;
  std::optional<std::int64_t> loop;
  std::optional<std::int64_t> pollFloor;
  std::optional<std::int64_t> drawingFloor;
  std::optional<std::int64_t> drawingServer;
};

CpuSample SampleCpu(const Measured& m) {
  return CpuSample{MonotonicNs(),      CpuNs(m.program),      CpuNs(m.server),       CpuNs(m.loop),
                   CpuNs(m.pollFloor), CpuNs(m.drawingFloor), CpuNs(m.drawingServer)};
}

// Shares of one core over the measured seconds; negative when a process could not be read.
struct CpuShares {
  double seconds = 0;
  double program = -1;
  double server = -1;
  double loop = -1;
  double pollFloor = -1;
  double drawingFloor = -1;
  double drawingServer = -1;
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
  shares.pollFloor = share(from.pollFloor, to.pollFloor);
  shares.drawingFloor = share(from.drawingFloor, to.drawingFloor);
  shares.drawingServer = share(from.drawingServer, to.drawingServer);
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

// "1.23 times": the ratio alone, for the rows that compare with a floor.
std::string Times(double share, double floor) {
  if (share < 0 || floor <= 0) return "unknown";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f times", share / floor);
  return text;
}

double Sum(double a, double b) {
  return a < 0 || b < 0 ? -1 : a + b;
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
  const double together = Sum(cpu.program, cpu.server);
  const double drawingTogether = Sum(cpu.drawingFloor, cpu.drawingServer);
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
  if (cpu.pollFloor >= 0) {
    std::printf(
        "| the poll floor: a loop that waits 1 ms at a time on a connection to the %s "
        "| %s%s | |\n",
        names.server, Percent(cpu.pollFloor).c_str(), Ratio(cpu.pollFloor, cpu.loop).c_str());
    std::printf("| the program against the poll floor | %s | at most 1.2 times the floor |\n",
                Times(cpu.program, cpu.pollFloor).c_str());
  }
  if (cpu.drawingFloor >= 0) {
    std::printf(
        "| the drawing floor: a minimal client presenting a tick's rectangles at the "
        "program's pace, on its own %s | %s | |\n",
        names.server, Percent(cpu.drawingFloor).c_str());
    std::printf("| the drawing floor's %s | %s | |\n", names.server,
                Percent(cpu.drawingServer).c_str());
    std::printf("| the drawing floor and its %s together | %s | |\n", names.server,
                Percent(drawingTogether).c_str());
    std::printf("| the program against the drawing floor | %s | |\n",
                Times(cpu.program, cpu.drawingFloor).c_str());
    std::printf(
        "| the program and its %s against the drawing floor and its %s | %s | at most "
        "1.2 times the floor |\n",
        names.server, names.server, Times(together, drawingTogether).c_str());
  }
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
  Measured measured;
  std::string pollFloor;
  std::string drawingFloor;
  std::vector<std::string> drawingEnvironment;
  int next = 1;
  bool understood = true;
  for (; next + 1 < argc && argv[next][0] == '-'; next += 2) {
    const std::string option = argv[next];
    const char* value = argv[next + 1];
    if (option == "--seconds") {
      seconds = std::atoi(value);
    } else if (option == "--server-pid") {
      measured.server = static_cast<pid_t>(std::atoi(value));
    } else if (option == "--poll-floor") {
      pollFloor = value;
    } else if (option == "--drawing-floor") {
      drawingFloor = value;
    } else if (option == "--drawing-server-pid") {
      measured.drawingServer = static_cast<pid_t>(std::atoi(value));
    } else if (option == "--drawing-env" && std::strchr(value, '=')) {
      drawingEnvironment.emplace_back(value);
    } else {
      understood = false;
      break;
    }
  }
  if (!understood || argc != next + 1 || argv[next][0] == '-' || seconds < 5) {
    std::fprintf(stderr,
                 "usage: quorvantel-measure [--seconds N (5 or more)] [--server-pid PID] "
                 "[--poll-floor PROGRAM] [--drawing-floor PROGRAM --drawing-server-pid PID "
                 "[--drawing-env NAME=VALUE]...] TRACED_PROGRAM\n");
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
  measured.program = program;
  measured.loop = StartSleepLoop();
  if (!pollFloor.empty()) measured.pollFloor = Spawn({pollFloor});
  if (!drawingFloor.empty()) measured.drawingFloor = Spawn({drawingFloor}, drawingEnvironment);
  const auto stopFloors = [&] {
    Stop(measured.loop);
    Stop(measured.pollFloor);
    Stop(measured.drawingFloor);
  };
  int status = 0;
  rusage usage{};
  bool ended = WaitForEnd(program, WarmUp, &status, &usage);
  const CpuSample first = SampleCpu(measured);
  if (!ended) ended = WaitForEnd(program, std::chrono::seconds(seconds) - WarmUp, &status, &usage);
  const CpuSample last = SampleCpu(measured);
  // A floor that ended early (it could not connect, say) measured nothing.
  const auto running = [](pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; };
  const bool floorsRan = (pollFloor.empty() || running(measured.pollFloor)) &&
                         (drawingFloor.empty() || running(measured.drawingFloor));
  stopFloors();
  if (!floorsRan) {
    unlink(tracePath);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    return Fail("a floor did not run to the end of the measured seconds");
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

// When the X server goes away under the running program, wherever the program is at that
// moment, it ends at once with one line on stderr and status 1, and leaves no shared
// memory behind. That holds when the connection is found closed on a write as well as on
// a read: a write to a closed socket raises SIGPIPE, which the program must not die of.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "desktop_probe.h"
#include "private_desktop.h"
#include "running_program.h"

namespace {

using platform::raster::Rgb;

constexpr Rgb ButtonFace{240, 240, 240};

// Waits until `done` says yes, for at most Patience.
bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whether the process is blocked in poll: with the server paused, that is the program
// waiting for something from the server (the program sleeps with nanosleep).
bool BlockedInPoll(pid_t process) {
  std::ifstream syscall("/proc/" + std::to_string(process) + "/syscall");
  long number = -1;
  syscall >> number;  // "running" reads as no number
#ifdef SYS_poll
  if (number == SYS_poll) return true;
#endif
  return number == SYS_ppoll;
}

bool ShowsSomethingDrawn(const DesktopProbe& probe, WindowId window) {
  const std::optional<std::vector<Rgb>> shot = probe.Screenshot(window);
  return shot &&
         std::any_of(shot->begin(), shot->end(), [](Rgb pixel) { return pixel != ButtonFace; });
}

// Once the picture moves, the program is ticking: presenting a frame every tick, and
// polling in between.
bool Animates(const DesktopProbe& probe, WindowId window) {
  std::optional<std::vector<Rgb>> first;
  return probe.WaitFor([&] {
    if (!ShowsSomethingDrawn(probe, window)) return false;
    first = probe.Screenshot(window);
    return first.has_value();
  }) && probe.WaitFor([&] { return probe.Screenshot(window) != first; });
}

// A display of its own in front of the private server, through which the program talks to
// the server: it passes every byte on, both ways, until it is told to close the server's
// end. From then on it takes nothing more from the program, so that the program's next
// write (the next frame's, at the latest) finds the connection closed, while everything
// the program wrote before still reaches the server and the server's answers still reach
// the program. That is a server going away just as the program writes to it, every time,
// where a server that simply ends is mostly noticed on a read.
class ServerEndRelay {
 public:
  explicit ServerEndRelay(const std::string& serverDisplay);
  ~ServerEndRelay();
  ServerEndRelay(const ServerEndRelay&) = delete;
  ServerEndRelay& operator=(const ServerEndRelay&) = delete;

  // Empty if the relay could not start; then Why() says why.
  const std::string& DisplayName() const { return displayName_; }
  const std::string& Why() const { return why_; }
  void CloseServerEnd() { Tell('c'); }

 private:
  struct Link {
    int program;
    int server;
    // Whether the program's side is still read; not once the server's end is closed and
    // what the program wrote before has been passed on.
    bool reading = true;
  };

  void Tell(char what) { [[maybe_unused]] const ssize_t told = write(wake_[1], &what, 1); }
  void Run();
  void Accept(std::vector<Link>* links) const;

  std::string serverSocket_;
  std::string displayName_;
  std::string why_;
  int listening_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

ServerEndRelay::ServerEndRelay(const std::string& serverDisplay)
    : serverSocket_("/tmp/.X11-unix/X" + serverDisplay.substr(1)) {
  if (pipe2(wake_, O_CLOEXEC) != 0) {
    why_ = "cannot make a pipe";
    return;
  }
  listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A display number far above those the tests' servers take, in the abstract socket
  // namespace, where Xlib looks first and which leaves no file behind.
  for (int number = 600 + getpid() % 300; listening_ >= 0 && number < 1000; ++number) {
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    if (access(name.c_str(), F_OK) == 0) continue;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(listening_, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
        listen(listening_, 4) == 0) {
      displayName_ = ":" + std::to_string(number);
      break;
    }
  }
  if (displayName_.empty()) {
    why_ = std::string("cannot listen for the relay's display: ") + std::strerror(errno);
    return;
  }
  thread_ = std::thread([this] { Run(); });
}

ServerEndRelay::~ServerEndRelay() {
  if (thread_.joinable()) {
    Tell('q');
    thread_.join();
  }
  for (int descriptor : {listening_, wake_[0], wake_[1]}) {
    if (descriptor >= 0) close(descriptor);
  }
}

void ServerEndRelay::Accept(std::vector<Link>* links) const {
  const int program = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
  if (program < 0) return;
  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, serverSocket_.c_str(), sizeof address.sun_path - 1);
  if (server < 0 ||
      connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (server >= 0) close(server);
    close(program);
    return;
  }
  links->push_back({program, server});
}

void ServerEndRelay::Run() {
  std::vector<Link> links;
  bool serverEndClosed = false;
  char buffer[1 << 16];
  // Passes what `from` has on to `to`; false once `from` has nothing more to give.
  const auto pass = [&](int from, int to) {
    const ssize_t length = read(from, buffer, sizeof buffer);
    if (length <= 0) return false;
    // MSG_NOSIGNAL: a closed receiver is no reason for the test binary to die of SIGPIPE.
    for (ssize_t sent = 0, now = 0; sent < length; sent += now) {
      now = send(to, buffer + sent, static_cast<std::size_t>(length - sent), MSG_NOSIGNAL);
      if (now <= 0) break;
    }
    return true;
  };
  for (;;) {
    std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listening_, POLLIN, 0}};
    for (const Link& link : links) {
      // A side no longer read still reports its hang-up, once the program has gone.
      watched.push_back({link.program, static_cast<short>(link.reading ? POLLIN : 0), 0});
      watched.push_back({link.server, POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents) {
      char what = 0;
      if (read(wake_[0], &what, 1) != 1 || what == 'q') break;
      serverEndClosed = true;
      for (const Link& link : links) shutdown(link.program, SHUT_RD);
    }
    // Links accepted now are watched from the next round on.
    const std::size_t polled = links.size();
    if (watched[1].revents & POLLIN) Accept(&links);
    for (std::size_t i = 0; i < polled; ++i) {
      Link& link = links[i];
      const short fromProgram = watched[2 + 2 * i].revents;
      const short fromServer = watched[3 + 2 * i].revents;
      bool gone = false;
      if (link.reading && fromProgram) {
        // After the server's end is closed, what the program wrote before is still
        // passed on; then nothing more is read from it.
        if (!pass(link.program, link.server)) {
          link.reading = false;
          gone = !serverEndClosed;
        }
      } else if (!link.reading && (fromProgram & (POLLHUP | POLLERR))) {
        gone = true;
      }
      if (fromServer && !pass(link.server, link.program)) gone = true;
      if (gone) {
        close(link.program);
        close(link.server);
        link.program = link.server = -1;
      }
    }
    std::erase_if(links, [](const Link& link) { return link.program < 0; });
  }
  for (const Link& link : links) {
    close(link.program);
    close(link.server);
  }
}

// How the server goes away at the moment.
enum class Loss {
  // It ends.
  Ends,
  // It is paused first, until the program waits for it, and then ends.
  EndsWhilePaused,
  // Its end of the connection closes while the program goes on presenting frames; the
  // server itself is ended afterwards.
  EndClosesUnderAWrite,
};

struct Moment {
  const char* name;
  // Watches the window until the program is at the moment.
  std::function<bool(const DesktopProbe&, WindowId)> watch;
  Loss loss;
};

void PrintTo(const Moment& moment, std::ostream* out) {
  *out << moment.name;
}

const Moment Moments[] = {
    // The first frame stays on the screen for the first rest of half a second.
    {"DuringTheFirstRest", ShowsSomethingDrawn, Loss::Ends},
    {"WhilePolling", Animates, Loss::Ends},
    // A paused server answers nothing: the program's next frame waits for the server to
    // finish reading the last one, and its requests wait for their replies.
    {"WaitingForTheServer", ShowsSomethingDrawn, Loss::EndsWhilePaused},
    {"WhilePresenting", Animates, Loss::EndClosesUnderAWrite},
};

class ServerLoss : public testing::TestWithParam<Moment> {};

TEST_P(ServerLoss, EndsTheProgramWithOneLineAndStatusOneLeavingNoSharedMemory) {
  std::string why;
  std::unique_ptr<Desktop> desktop = Desktop::Start(Desktop::DefaultScreen, &why);
  ASSERT_TRUE(desktop) << why;
  // The probe's own connection would be lost with the server, so it goes first; the
  // program is used only through its process from then on.
  auto probe = std::make_unique<DesktopProbe>(desktop->DisplayName());
  std::optional<ServerEndRelay> relay;
  if (GetParam().loss == Loss::EndClosesUnderAWrite) {
    relay.emplace(desktop->DisplayName());
    ASSERT_NE(relay->DisplayName(), "") << relay->Why();
  }
  const std::string programDisplay = relay ? relay->DisplayName() : desktop->DisplayName();
  RunningProgram program(*probe, programDisplay);
  ChildProcess& process = program.process();
  ASSERT_TRUE(program.WaitUntilShown(&why)) << why;
  ASSERT_TRUE(probe->WaitFor([&] { return GetParam().watch(*probe, program.window()); }))
      << "the program never got to the moment";
  probe.reset();
  const std::vector<SharedMemorySegment> segments = SharedMemoryCreatedBy(process.pid());
  if (GetParam().loss == Loss::EndsWhilePaused) {
    kill(desktop->ServerPid(), SIGSTOP);
    ASSERT_TRUE(WaitUntil([&] { return BlockedInPoll(process.pid()); }))
        << "the program never waited for the paused server";
  }

  // Timed from the request to the server to end, so the server's own shutdown counts.
  const auto lost = std::chrono::steady_clock::now();
  if (relay) {
    relay->CloseServerEnd();
  } else {
    desktop->EndServer();
  }
  // The program must notice within a second; the bound is generous for loaded machines.
  const std::optional<int> status = process.WaitForExit(std::chrono::seconds(5));
  const auto took = std::chrono::steady_clock::now() - lost;
  RecordProperty(
      "ms_to_end",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  ASSERT_TRUE(status) << "the program is still running after the server has gone";
  EXPECT_EQ(process.EndingSignal(), std::nullopt) << "the program died of a signal";
  EXPECT_EQ(*status, 1);
  // The server lets go of the program's shared memory when it ends.
  if (relay) desktop->EndServer();

  const std::string errors = process.Stderr();
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "not one line:\n" << errors;
  EXPECT_EQ(errors.rfind("quorvantel: ", 0), 0u) << errors;
  EXPECT_NE(errors.find('"' + programDisplay + '"'), std::string::npos)
      << "does not name the display:\n"
      << errors;

  // The segments were there, marked for removal, and went with the program.
  EXPECT_FALSE(segments.empty()) << "the program used no shared memory";
  for (const SharedMemorySegment& segment : segments) {
    EXPECT_TRUE(segment.markedForRemoval) << "segment " << segment.id;
  }
  EXPECT_TRUE(SharedMemoryCreatedBy(process.pid()).empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, ServerLoss, testing::ValuesIn(Moments),
                         [](const testing::TestParamInfo<Moment>& info) {
                           return info.param.name;
                         });

}  // namespace

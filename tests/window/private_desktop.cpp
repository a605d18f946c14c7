#include "private_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "desktop_probe.h"

namespace {

std::string defaultDisplayName;

// Reads the display number the server writes once it accepts connections.
std::string ReadDisplayNumber(int descriptor) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd readable{descriptor, POLLIN, 0};
    if (poll(&readable, 1, 100) <= 0) continue;
    char c = 0;
    if (read(descriptor, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  return "";
}

}  // namespace

const std::vector<std::string> Desktop::DefaultScreen{"-screen", "0", "1280x1024x24"};

std::unique_ptr<Desktop> Desktop::Start(const std::vector<std::string>& serverOptions,
                                        std::string* why) {
  std::unique_ptr<Desktop> desktop(new Desktop);
  if (!desktop->StartServer(serverOptions, why) || !desktop->StartWindowManager(why)) {
    return nullptr;
  }
  return desktop;
}

bool Desktop::StartServer(const std::vector<std::string>& options, std::string* why) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *why = "cannot make a pipe for Xvfb's display number";
    return false;
  }
  std::vector<std::string> arguments{"Xvfb", "-displayfd", "3", "-nolisten", "tcp"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  server_ = std::make_unique<ChildProcess>(ChildOptions{arguments, {}, pipeEnds[1], true});
  close(pipeEnds[1]);
  const std::string number = ReadDisplayNumber(pipeEnds[0]);
  close(pipeEnds[0]);
  if (number.empty()) {
    *why = "Xvfb did not start:\n" + server_->Stderr();
    return false;
  }
  displayName_ = ":" + number;
  return true;
}

bool Desktop::StartWindowManager(std::string* why) {
  // An empty home for its configuration and log, so that the window manager reads its
  // default configuration (which binds Alt+F4 to closing the window) and not the user's,
  // and writes its log where nobody keeps one.
  char home[] = "/tmp/window-tests-home-XXXXXX";
  if (!mkdtemp(home)) {
    *why = "cannot make a home directory for openbox";
    return false;
  }
  windowManager_ = std::make_unique<ChildProcess>(
      ChildOptions{{"openbox"},
                   {{"DISPLAY", displayName_}, {"XDG_CONFIG_HOME", home}, {"XDG_CACHE_HOME", home}},
                   -1,
                   true});

  DesktopProbe probe(displayName_);
  const bool ready = probe.WaitFor([&] {
    const std::vector<long> check = probe.Longs(probe.root(), "_NET_SUPPORTING_WM_CHECK");
    return check.size() == 1 && probe.WorkArea().has_value();
  });
  // Read and opened by now; removed at once, so that no end of the tests leaves it behind.
  std::filesystem::remove_all(home);
  if (!ready) *why = "openbox did not start:\n" + windowManager_->Stderr();
  return ready;
}

Desktop::~Desktop() {
  // A paused server is woken first, so that it too ends politely.
  if (server_ && !server_->WaitForExit(std::chrono::milliseconds(0))) {
    kill(server_->pid(), SIGCONT);
  }
}

void Desktop::EndServer() {
  // SIGTERM, so that the server still removes its socket and lock file, but closes every
  // connection without a word, as a lost server does. SIGCONT wakes a paused server to
  // act on it.
  if (!server_->WaitForExit(std::chrono::milliseconds(0))) {
    kill(server_->pid(), SIGTERM);
    kill(server_->pid(), SIGCONT);
  }
  server_->Stop();
}

const std::string& PrivateDesktop::DisplayName() {
  return defaultDisplayName;
}

void PrivateDesktop::SetUp() {
  std::string why;
  desktop_ = Desktop::Start(Desktop::DefaultScreen, &why);
  ASSERT_TRUE(desktop_) << why;
  defaultDisplayName = desktop_->DisplayName();
}

void PrivateDesktop::TearDown() {
  desktop_.reset();
  defaultDisplayName.clear();
}

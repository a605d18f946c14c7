#include "private_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>

#include "desktop_probe.h"

namespace {

std::string displayName;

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

const std::string& PrivateDesktop::DisplayName() {
  return displayName;
}

void PrivateDesktop::SetUp() {
  StartServer();
  if (displayName.empty()) return;
  StartWindowManager();
}

void PrivateDesktop::StartServer() {
  int pipeEnds[2];
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  server_ = std::make_unique<ChildProcess>(
      ChildOptions{{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                   {},
                   pipeEnds[1],
                   true});
  close(pipeEnds[1]);
  const std::string number = ReadDisplayNumber(pipeEnds[0]);
  close(pipeEnds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start:\n" << server_->Stderr();
  displayName = ":" + number;
}

void PrivateDesktop::StartWindowManager() {
  // An empty home for its configuration and log, so that the window manager reads its
  // default configuration (which binds Alt+F4 to closing the window) and not the user's,
  // and writes its log where nobody keeps one.
  char home[] = "/tmp/window-tests-home-XXXXXX";
  ASSERT_NE(mkdtemp(home), nullptr);
  windowManager_ = std::make_unique<ChildProcess>(
      ChildOptions{{"openbox"},
                   {{"DISPLAY", displayName}, {"XDG_CONFIG_HOME", home}, {"XDG_CACHE_HOME", home}},
                   -1,
                   true});

  DesktopProbe probe(displayName);
  const bool ready = probe.WaitFor([&] {
    const std::vector<long> check = probe.Longs(probe.root(), "_NET_SUPPORTING_WM_CHECK");
    return check.size() == 1 && probe.WorkArea().has_value();
  });
  // Read and opened by now; removed at once, so that no end of the tests leaves it behind.
  std::filesystem::remove_all(home);
  ASSERT_TRUE(ready) << "openbox did not start:\n" << windowManager_->Stderr();
}

void PrivateDesktop::TearDown() {
  windowManager_.reset();
  server_.reset();
  displayName.clear();
}

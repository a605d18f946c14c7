#include "private_desktop.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "desktop_probe.h"
#include "window_managers.h"

namespace {

Desktop* defaultDesktop = nullptr;
std::string defaultDisplayName;

}  // namespace

std::string ReadLine(int descriptor) {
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

namespace {

// Whether the process has ended: gone, or a zombie nobody has reaped yet (a process that
// lost its parent may stay one where nothing reaps orphans).
bool Ended(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The state follows the command's name, which is in parentheses and may hold anything.
  const std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return true;
  const char state = line[nameEnd + 2];
  return state == 'Z' || state == 'X';
}

bool WaitUntilEnded(const std::vector<pid_t>& processes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::all_of(processes.begin(), processes.end(), Ended)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

void EndAndWaitFor(const std::vector<pid_t>& processes) {
  for (pid_t process : processes) kill(process, SIGTERM);
  if (WaitUntilEnded(processes)) return;
  for (pid_t process : processes) {
    if (!Ended(process)) kill(process, SIGKILL);
  }
  WaitUntilEnded(processes);
}

std::vector<pid_t> ProcessesWithHome(const std::string& home) {
  std::vector<pid_t> found;
  if (home.empty()) return found;
  // Each environment entry ends with a NUL, the last one too.
  const std::string entry = "HOME=" + home + '\0';
  DIR* processes = opendir("/proc");
  if (!processes) return found;
  while (const dirent* item = readdir(processes)) {
    char* end = nullptr;
    const long process = std::strtol(item->d_name, &end, 10);
    if (*end != '\0' || process <= 0) continue;
    std::ifstream file(std::string("/proc/") + item->d_name + "/environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    // The first entry, or one after the NUL that ends the entry before.
    const bool has = environment.compare(0, entry.size(), entry) == 0 ||
                     environment.find('\0' + entry) != std::string::npos;
    if (has && !Ended(static_cast<pid_t>(process))) found.push_back(static_cast<pid_t>(process));
  }
  closedir(processes);
  return found;
}

const std::vector<std::string> Desktop::DefaultScreen{"-screen", "0", "1280x1024x24"};

std::unique_ptr<Desktop> Desktop::Start(
    const std::vector<std::string>& serverOptions, std::string* why,
    const std::function<bool(const std::string& displayName)>& beforeWindowManager) {
  std::unique_ptr<Desktop> desktop(new Desktop);
  if (!desktop->StartServer(serverOptions, why)) return nullptr;
  if (beforeWindowManager && !beforeWindowManager(desktop->displayName_)) {
    *why = "the server could not be prepared";
    return nullptr;
  }
  if (!desktop->StartWindowManager(why)) return nullptr;
  return desktop;
}

std::unique_ptr<Desktop> Desktop::StartBare(const std::vector<std::string>& serverOptions,
                                            std::string* why) {
  std::unique_ptr<Desktop> desktop(new Desktop);
  if (!desktop->StartServer(serverOptions, why)) return nullptr;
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
  const std::string number = ReadLine(pipeEnds[0]);
  close(pipeEnds[0]);
  if (number.empty()) {
    *why = "Xvfb did not start:\n" + server_->Stderr();
    return false;
  }
  displayName_ = ":" + number;
  return true;
}

bool Desktop::StartSessionBus(const std::map<std::string, std::optional<std::string>>& environment,
                              std::string* address, std::string* why) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *why = "cannot make a pipe for the session bus's address";
    return false;
  }
  sessionBus_ = std::make_unique<ChildProcess>(
      ChildOptions{{"dbus-daemon", "--session", "--nofork", "--nosyslog", "--print-address=3"},
                   environment,
                   pipeEnds[1],
                   true});
  close(pipeEnds[1]);
  *address = ReadLine(pipeEnds[0]);
  close(pipeEnds[0]);
  if (address->empty()) *why = "the session bus did not start:\n" + sessionBus_->Stderr();
  return !address->empty();
}

bool Desktop::StartWindowManager(std::string* why) {
  const WindowManager& manager = ChosenWindowManager();
  // An empty home for its configuration and log, so that the window manager reads its
  // default configuration (which binds Alt+F4 to closing the window) and not the user's,
  // and writes its log where nobody keeps one.
  home_.emplace("window-tests-home");
  if (!home_->Made()) {
    *why = std::string("no home for ") + manager.name + ": " + home_->Why();
    return false;
  }
  // Some window managers write their configuration there as they go; it is removed once
  // they and everything they started have ended.
  const std::string home = Home();
  for (const auto& [path, text] : manager.homeFiles) {
    const std::filesystem::path file = home_->path() / path;
    std::error_code failed;
    std::filesystem::create_directories(file.parent_path(), failed);
    std::ofstream out(file);
    out << text;
    if (failed || !out.flush()) {
      *why = std::string("cannot write ") + file.string() + " for " + manager.name;
      return false;
    }
  }
  std::map<std::string, std::optional<std::string>> environment{
      {"DISPLAY", displayName_},         {"HOME", home},
      {"XDG_CONFIG_HOME", home},         {"XDG_CACHE_HOME", home},
      {"XDG_DATA_HOME", home},           {"XDG_RUNTIME_DIR", home},
      {"GSETTINGS_BACKEND", "memory"},   {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
      {"SESSION_MANAGER", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
      {"WAYLAND_SOCKET", std::nullopt}};
  if (manager.needsSessionBus) {
    std::string address;
    if (!StartSessionBus(environment, &address, why)) return false;
    environment["DBUS_SESSION_BUS_ADDRESS"] = address;
  }
  sessionEnvironment_ = environment;
  windowManager_ =
      std::make_unique<ChildProcess>(ChildOptions{manager.command, environment, -1, true});
  if (manager.runsItsOwnXServer && !LearnWindowManagersDisplay(why)) return false;

  DesktopProbe probe(displayName_);
  const bool ready = probe.WaitFor([&] {
    if (windowManager_->WaitForExit(std::chrono::milliseconds(0))) return true;
    const std::vector<long> check = probe.Longs(probe.root(), "_NET_SUPPORTING_WM_CHECK");
    return check.size() == 1 && (!manager.publishesWorkArea || probe.WorkArea().has_value());
  });
  const bool managing = ready && probe.WaitUntilManaging();
  const bool running = !windowManager_->WaitForExit(std::chrono::milliseconds(0));
  if (!managing || !running) {
    *why = std::string(manager.name) + " did not start:\n" + windowManager_->Stderr();
  }
  return managing && running;
}

bool Desktop::LearnWindowManagersDisplay(std::string* why) {
  // Its X server listens from the moment it says so (and starts on the first client);
  // the home is its runtime folder, private to it (mode 0700), and it picks a display
  // number of its own that no other server holds.
  const std::string said = "xserver listening on display :";
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (std::chrono::steady_clock::now() < deadline &&
         !windowManager_->WaitForExit(std::chrono::milliseconds(10))) {
    const std::string log = windowManager_->Stderr();
    const std::size_t at = log.find(said);
    if (at == std::string::npos) continue;
    const std::size_t number = at + said.size();
    const std::size_t end = log.find_first_not_of("0123456789", number);
    if (end == std::string::npos || end == number) continue;
    displayName_ = ":" + log.substr(number, end - number);
    return true;
  }
  *why = std::string(ChosenWindowManager().name) + " named no X server of its own:\n" +
         windowManager_->Stderr();
  return false;
}

Desktop::~Desktop() {
  // A paused server is woken first, so that it too ends politely.
  if (server_ && !server_->WaitForExit(std::chrono::milliseconds(0))) {
    kill(server_->pid(), SIGCONT);
  }
  // A window of another client that came during the last case (a box that the window
  // manager's start opens seconds later, say) fails that case with its name. Not where the
  // server has ended, or never had a window manager to ask.
  if (server_ && windowManager_ && !server_->WaitForExit(std::chrono::milliseconds(0)) &&
      !windowManager_->WaitForExit(std::chrono::milliseconds(0))) {
    try {
      DesktopProbe probe(displayName_);
      std::string why;
      EXPECT_TRUE(probe.WaitUntilNoOtherClientsWindows(&why)) << "as the desktop ended, " << why;
    } catch (const std::exception& failure) {
      ADD_FAILURE() << failure.what();
    }
  }
  windowManager_.reset();
  sessionBus_.reset();
  // What the window manager and the bus started outlives them for a while: xfconfd,
  // which the bus starts for xfwm4, still saves its settings into the home as it ends,
  // after the bus has gone. Each of them is ended, and waited for, before the home goes.
  if (home_) EndAndWaitFor(ProcessesWithHome(Home()));
  home_.reset();
}

std::optional<int> Desktop::RunInSession(const std::vector<std::string>& command,
                                         std::string* errors) const {
  ChildProcess child(ChildOptions{command, sessionEnvironment_, -1, true});
  const std::optional<int> status = child.WaitForExit(Patience);
  *errors = child.Stderr();
  return status;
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

std::string PrivateDesktop::WindowManagerLog() {
  return defaultDesktop ? defaultDesktop->WindowManagerLog() : std::string();
}

void PrivateDesktop::SetUp() {
  std::string why;
  desktop_ = Desktop::Start(Desktop::DefaultScreen, &why);
  ASSERT_TRUE(desktop_) << why;
  defaultDisplayName = desktop_->DisplayName();
  defaultDesktop = desktop_.get();
}

void PrivateDesktop::TearDown() {
  defaultDesktop = nullptr;
  desktop_.reset();
  defaultDisplayName.clear();
}

/*
 * Holds what the kinds of Wayland compositor share: an environment cut off from the user's
 * desktop, the choice by name, the wait for the socket, and the end. Start hands over to a kind's
 * own starter; once compositor_ is running, WaitUntilListening sets socket_, which
 * ClientEnvironment and through it RunClient pass to clients. CompositorEnvironment points HOME at
 * the scratch folder, and EndCompositor finds leftover processes by that same folder. Changes to
 * outputs are refused here unless a kind overrides them.
 */
#include "compositor.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "compositor_kinds.h"
#include "picture_blocks.h"
#include "private_desktop.h"

using namespace compositor_kinds;

namespace {

// What no compositor or client of the tests inherits from the test's own surroundings: a
// desktop the test binary might have been started in.
const Environment WithoutTheUsersDesktop{{"DISPLAY", std::nullopt},
                                         {"WAYLAND_DISPLAY", std::nullopt},
                                         {"WAYLAND_SOCKET", std::nullopt},
                                         {"SWAYSOCK", std::nullopt},
                                         {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                         {"SESSION_MANAGER", std::nullopt},
                                         {"XDG_ACTIVATION_TOKEN", std::nullopt},
                                         {"DESKTOP_STARTUP_ID", std::nullopt}};

}  // namespace

namespace compositor_kinds {

Environment CompositorEnvironment(const std::string& folder, const Environment& extra) {
  Environment environment = WithoutTheUsersDesktop;
  for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                           "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    environment[name] = folder;
  }
  // Applied last, so a caller's value wins over both the removals and the folder settings.
  for (const auto& [name, value] : extra) environment[name] = value;
  return environment;
}

// A socket file can exist before anyone listens on it or after its owner has gone; only a
// successful connect shows a live server.
bool Answers(const std::string& path) {
  const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connection < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Keeps room for the terminating zero: with a sun_path of 108 bytes, a path of 107 fits and one
  // of 108 is refused. The zero itself comes from the cleared address.
  if (path.size() >= sizeof address.sun_path) {
    close(connection);
    return false;
  }
  path.copy(address.sun_path, path.size());
  const bool answered =
      connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(connection);
  return answered;
}

std::string FileStartingWith(const std::string& folder, const std::string& prefix,
                             const std::string& notEnding) {
  std::error_code failed;
  // A folder that cannot be opened gives an empty walk, and so the same empty result as no match.
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
    const std::string name = entry.path().filename().string();
    // With ".lock", "wayland-0.lock" is compared from position 14 - 5 = 9 and skipped, while
    // "wayland-0" passes.
    const bool endsSo =
        !notEnding.empty() && name.size() >= notEnding.size() &&
        name.compare(name.size() - notEnding.size(), notEnding.size(), notEnding) == 0;
    if (name.rfind(prefix, 0) == 0 && !endsSo) return name;
  }
  return "";
}

// The daemon picks its own socket name in the folder, so its address is only known once it has
// printed it to the pipe.
std::unique_ptr<ChildProcess> StartSessionBus(const std::string& folder, std::string* address,
                                              std::string* why) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *why = "cannot make a pipe for the session bus's address";
    return nullptr;
  }
  auto bus = std::make_unique<ChildProcess>(
      ChildOptions{{"dbus-daemon", "--session", "--nofork", "--nosyslog",
                    "--address=unix:dir=" + folder, "--print-address=3"},
                   CompositorEnvironment(folder, {}),
                   pipeEnds[1],
                   true});
  // While this process held the write end, a daemon that died without printing would never bring
  // the end of file, and the read below would hang.
  close(pipeEnds[1]);
  *address = ReadLine(pipeEnds[0]);
  close(pipeEnds[0]);
  if (address->empty()) {
    *why = "the session bus did not start:\n" + bus->Stderr();
    return nullptr;
  }
  return bus;
}

}  // namespace compositor_kinds

const std::vector<std::string>& Compositor::Known() {
  static const std::vector<std::string> names{"sway", "kwin", "mutter", "weston"};
  return names;
}

const std::string& Compositor::Chosen() {
  // Worked out once, on the first call; changing the variable later has no effect.
  static const std::string chosen = [] {
    const char* named = std::getenv("QUORVANTEL_TEST_COMPOSITOR");
    // A variable that is set but empty counts as unset.
    const std::string name = named && *named ? named : "sway";
    for (const std::string& known : Known()) {
      if (known == name) return name;
    }
    std::fprintf(stderr, "the Wayland tests: no compositor called \"%s\" in the table\n",
                 name.c_str());
    std::exit(2);
  }();
  return chosen;
}

std::unique_ptr<Compositor> Compositor::Start(const std::string& name, std::string* why,
                                              int scale) {
  // Refused before anything starts, so that a scale is not silently dropped on the way to a
  // starter that takes none.
  if (scale != 1 && name != "weston") {
    *why = name + " is given no scale on its command line";
    return nullptr;
  }
  if (name == "sway") return StartSway(why);
  if (name == "kwin") return StartKWin(why);
  // Takes every name but sway and kwin; the name is not checked against Known() here.
  return StartNested(name, scale, why);
}

// Leaves compositor_ empty. It must be filled before Pid, Log, Kill or WaitUntilListening is
// called, as they use it unchecked.
Compositor::Compositor(std::string name, const std::string& scratchPrefix)
    : name_(std::move(name)), runtime_(scratchPrefix) {}

Compositor::~Compositor() {
  // Harmless after a kind's own call: compositor_ is then already empty, and the folder is only
  // searched again. The folder itself goes later, with the members.
  EndCompositor();
}

void Compositor::EndCompositor() {
  compositor_.reset();
  // What it started (a helper of its own, a service its bus started) ends with it.
  if (runtime_.Made()) EndAndWaitFor(ProcessesWithHome(RuntimeFolder()));
}

// Of use only after WaitUntilListening has succeeded, as socket_ is empty until then.
Environment Compositor::ClientEnvironment() const {
  Environment environment = WithoutTheUsersDesktop;
  environment["XDG_RUNTIME_DIR"] = RuntimeFolder();
  environment["WAYLAND_DISPLAY"] = socket_;
  return environment;
}

std::optional<RgbImage> Compositor::ScreenshotOf(const ScreenRect& part, std::string* why) const {
  const std::optional<RgbImage> screen = Screenshot(why);
  if (!screen) return std::nullopt;
  // Checked before the cut, so AreaPixels is not asked for pixels outside the screenshot.
  if (!LiesWithin(part, screen->width, screen->height)) {
    *why = "the part asked for lies off " + name_ + "'s screen";
    return std::nullopt;
  }
  return RgbImage{part.width, part.height, AreaPixels(*screen, part)};
}

bool Compositor::SetScale(int, std::string* why) {
  *why = name_ + " is not told its scale while it runs";
  return false;
}

bool Compositor::AddOutput(int, std::string* why) {
  *why = name_ + " is not given another output while it runs";
  return false;
}

bool Compositor::MoveWindowToOutput(int, std::string* why) {
  *why = name_ + " has one output";
  return false;
}

bool Compositor::SetMode(int, int, int, std::string* why) {
  *why = name_ + " is not told its mode while it runs";
  return false;
}

void Compositor::Kill() {
  // Once the ended compositor has been waited for, its pid may belong to another process, so no
  // signal is sent.
  if (compositor_->WaitForExit(std::chrono::milliseconds(0))) return;
  kill(compositor_->pid(), SIGKILL);
  compositor_->WaitForExit(Patience);
}

std::optional<int> Compositor::RunClient(const std::vector<std::string>& arguments,
                                         const Environment& extra, std::string* errors) const {
  Environment environment = ClientEnvironment();
  for (const auto& [name, value] : extra) environment[name] = value;
  ChildProcess client(ChildOptions{arguments, environment, -1, true});
  // The wait is bounded by Patience; a client still running then gives an empty status, and its
  // stderr so far is still handed back.
  const std::optional<int> status = client.WaitForExit(Patience);
  *errors = client.Stderr();
  return status;
}

bool Compositor::WaitUntilListening(const std::string& socket, std::string* why) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  // A compositor that exits early ends the wait at once, so its log is reported without sitting
  // out the whole deadline.
  while (std::chrono::steady_clock::now() < deadline &&
         !compositor_->WaitForExit(std::chrono::milliseconds(0))) {
    // Looked up anew each round, since the compositor may not have made its socket yet. The lock
    // file beside it shares the prefix and is left out.
    const std::string found =
        socket.empty() ? FileStartingWith(RuntimeFolder(), "wayland-", ".lock") : socket;
    if (!found.empty() && Answers(runtime_.PathOf(found))) {
      socket_ = found;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  *why = name_ + " did not start:\n" + Log();
  return false;
}

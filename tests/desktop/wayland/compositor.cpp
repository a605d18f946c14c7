#include "compositor.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "fake_input.h"
#include "kwin_session.h"
#include "private_desktop.h"

// Xlib last: its macros (None, Bool) collide with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Environment = std::map<std::string, std::optional<std::string>>;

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

// The environment of a compositor with `folder` as its runtime folder and home.
Environment CompositorEnvironment(const std::string& folder, const Environment& extra) {
  Environment environment = WithoutTheUsersDesktop;
  for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                           "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    environment[name] = folder;
  }
  for (const auto& [name, value] : extra) environment[name] = value;
  return environment;
}

// Whether something accepts connections on the Unix socket at `path`.
bool Answers(const std::string& path) {
  const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connection < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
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

// The first file in `folder` whose name starts with `prefix` and does not end in
// `notEnding` (a lock file, say); empty if there is none yet.
std::string FileStartingWith(const std::string& folder, const std::string& prefix,
                             const std::string& notEnding = "") {
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
    const std::string name = entry.path().filename().string();
    const bool endsSo =
        !notEnding.empty() && name.size() >= notEnding.size() &&
        name.compare(name.size() - notEnding.size(), notEnding.size(), notEnding) == 0;
    if (name.rfind(prefix, 0) == 0 && !endsSo) return name;
  }
  return "";
}

// A binary PPM (P6, 8 bits a channel), as grim writes it; none if it cannot be read.
std::optional<RgbImage> ReadPpm(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  if (!(file >> magic >> width >> height >> maximum) || magic != "P6" || maximum != 255 ||
      width <= 0 || height <= 0) {
    return std::nullopt;
  }
  file.get();  // the one white-space character before the pixels
  RgbImage image{width, height, {}};
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  static_assert(sizeof(platform::raster::Rgb) == 3, "pixels are packed as in the file");
  file.read(reinterpret_cast<char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size() * 3));
  if (!file) return std::nullopt;
  return image;
}

// A session bus of the compositor's own, its socket in the runtime folder; its address in
// *address.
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
  close(pipeEnds[1]);
  *address = ReadLine(pipeEnds[0]);
  close(pipeEnds[0]);
  if (address->empty()) {
    *why = "the session bus did not start:\n" + bus->Stderr();
    return nullptr;
  }
  return bus;
}

// sway 1.7 on its headless backend with the pixman renderer and no input devices but the
// virtual ones its clients make. It refuses to run as root, so as root it runs as
// `nobody`, in a runtime folder that user owns; root's clients can still connect.
class Sway final : public Compositor {
 public:
  Sway() : Compositor("sway", "wayland-tests-sway") {}
  ~Sway() override { EndCompositor(); }

  bool Start(std::string* why) {
    if (!runtime_.Made()) {
      *why = runtime_.Why();
      return false;
    }
    const std::string config = runtime_.PathOf("config");
    // An output with room for the window and its title bar around it; everything else is
    // sway's default (floating windows, which sway makes of those of one fixed size,
    // centred, with a title bar of sway's own).
    std::ofstream(config) << "output HEADLESS-1 mode " << ModeAt(1) << " position 0 0 scale 1\n";
    std::vector<std::string> command{"sway", "--config", config};
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      const group* nogroup = getgrnam("nogroup");
      if (!nobody || !nogroup ||
          chown(RuntimeFolder().c_str(), nobody->pw_uid, nogroup->gr_gid) != 0) {
        *why = "cannot give the runtime folder " + RuntimeFolder() + " to nobody";
        return false;
      }
      command.insert(command.begin(),
                     {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                      "--regid=" + std::to_string(nogroup->gr_gid), "--clear-groups"});
    }
    compositor_ = std::make_unique<ChildProcess>(
        ChildOptions{command,
                     CompositorEnvironment(RuntimeFolder(), {{"WLR_BACKENDS", "headless"},
                                                             {"WLR_RENDERER", "pixman"},
                                                             {"WLR_LIBINPUT_NO_DEVICES", "1"}}),
                     -1, true});
    if (!WaitUntilListening("", why)) return false;
    // Its command socket comes once it has read its configuration.
    const bool commanded = WaitFor([&] {
      ipcSocket_ = FileStartingWith(RuntimeFolder(), "sway-ipc.");
      return !ipcSocket_.empty() && Answers(runtime_.PathOf(ipcSocket_));
    });
    if (!commanded) *why = "sway opened no command socket:\n" + Log();
    return commanded;
  }

  std::optional<RgbImage> Screenshot(std::string* why) const override {
    const std::string path = runtime_.PathOf("screen.ppm");
    std::string errors;
    if (RunClient({"grim", "-t", "ppm", path}, {}, &errors) != 0) {
      *why = "grim failed: " + errors;
      return std::nullopt;
    }
    std::optional<RgbImage> image = ReadPpm(path);
    std::filesystem::remove(path);
    if (!image) *why = "cannot read grim's picture";
    return image;
  }

  double Scale() const override { return scale_; }
  WindowSize OutputSize() const override { return LogicalSize; }

  bool Press(Key key, std::string* why) const override {
    // The keyboard that wtype makes is there only while it runs; without the pause before
    // the key the window would learn of the keyboard only after it has gone again.
    std::vector<std::string> command{"wtype", "-s", "800"};
    switch (key) {
      case Key::Escape:
        command.insert(command.end(), {"-k", "Escape"});
        break;
      case Key::Enter:
        command.insert(command.end(), {"-k", "Return"});
        break;
      case Key::AltF4:
        command.insert(command.end(), {"-M", "alt", "-k", "F4", "-m", "alt"});
        break;
    }
    command.insert(command.end(), {"-s", "200"});
    std::string errors;
    if (RunClient(command, {}, &errors) == 0) return true;
    *why = "wtype failed: " + errors;
    return false;
  }

  bool CloseWindow(const ScreenRect&, std::string* why) const override {
    // sway's own close of the program's window, by its app id.
    return Command({"[app_id=\"org.quorvantel.Quorvantel\"]", "kill"}, why);
  }

  bool SetScale(int scale, std::string* why) override {
    // The same logical size at every scale, so that a window stays on the output, where
    // sway leaves it, when the scale changes while it is shown.
    if (!Command({"output", "HEADLESS-1", "mode", ModeAt(scale), "scale", std::to_string(scale)},
                 why)) {
      return false;
    }
    scale_ = scale;
    return true;
  }

  bool AddOutput(int scale, std::string* why) override {
    // The headless backend makes HEADLESS-2; it lies to the right of the first output.
    return Command({"create_output"}, why) &&
           Command({"output", "HEADLESS-2", "mode", ModeAt(scale), "position",
                    std::to_string(LogicalSize.width), "0", "scale", std::to_string(scale)},
                   why) &&
           Command({"focus", "output", "HEADLESS-1"}, why);
  }

  bool MoveWindowToOutput(int output, std::string* why) override {
    return Command({"[app_id=\"org.quorvantel.Quorvantel\"]", "move", "container", "to", "output",
                    "HEADLESS-" + std::to_string(output + 1)},
                   why);
  }

  bool SetMode(int width, int height, int scale, std::string* why) override {
    if (!Command(
            {"output", "HEADLESS-1", "mode", std::to_string(width) + "x" + std::to_string(height),
             "scale", std::to_string(scale)},
            why)) {
      return false;
    }
    scale_ = scale;
    return true;
  }

 private:
  bool WaitFor(const std::function<bool()>& done) const {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline ||
          compositor_->WaitForExit(std::chrono::milliseconds(0))) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  bool Command(const std::vector<std::string>& words, std::string* why) const {
    std::vector<std::string> command{"swaymsg"};
    command.insert(command.end(), words.begin(), words.end());
    std::string errors;
    if (RunClient(command, {{"SWAYSOCK", runtime_.PathOf(ipcSocket_)}}, &errors) == 0) {
      return true;
    }
    *why = "swaymsg failed: " + errors;
    return false;
  }

  static constexpr WindowSize LogicalSize{720, 560};
  // The output's mode, in device pixels, at the scale.
  static std::string ModeAt(int scale) {
    return std::to_string(LogicalSize.width * scale) + "x" +
           std::to_string(LogicalSize.height * scale);
  }

  std::string ipcSocket_;
  int scale_ = 1;
};

// kwin on its virtual output at a scale of 1.5, with a session bus of its own: keys
// through its fake-input protocol and pixels through its screenshot interface, both open
// to any client through the variables that turn its permission checks off.
class KWin final : public Compositor {
 public:
  KWin() : Compositor("kwin", "wayland-tests-kwin") {}
  ~KWin() override {
    EndCompositor();
    session_.reset();
    bus_.reset();
  }

  bool Start(std::string* why) {
    if (!runtime_.Made()) {
      *why = runtime_.Why();
      return false;
    }
    // The installed binary carries a file capability that these machines refuse to exec;
    // a plain copy of it, under the same name, runs.
    const std::string binary = runtime_.PathOf("kwin_wayland");
    std::error_code failed;
    std::filesystem::copy_file("/usr/bin/kwin_wayland", binary, failed);
    if (failed) {
      *why = "cannot copy kwin_wayland: " + failed.message();
      return false;
    }
    std::string address;
    bus_ = StartSessionBus(RuntimeFolder(), &address, why);
    if (!bus_) return false;
    compositor_ = std::make_unique<ChildProcess>(ChildOptions{
        {binary, "--virtual", "--no-lockscreen", "--no-kactivities", "--socket", "wayland-kwin",
         "--width", "1280", "--height", "1024", "--scale", "1.5"},
        CompositorEnvironment(RuntimeFolder(), {{"DBUS_SESSION_BUS_ADDRESS", address},
                                                {"KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1"},
                                                {"KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1"}}),
        -1,
        true});
    if (!WaitUntilListening("wayland-kwin", why)) return false;
    session_ = std::make_unique<KWinSession>(address);
    if (!session_->Connected()) {
      *why = "cannot connect to kwin's session bus";
      return false;
    }
    // Ready once it shows its screen.
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (!session_->CaptureScreen(why)) {
      if (std::chrono::steady_clock::now() >= deadline ||
          compositor_->WaitForExit(std::chrono::milliseconds(0))) {
        *why = "kwin never gave its screen (" + *why + "):\n" + Log();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  std::optional<RgbImage> Screenshot(std::string* why) const override {
    return session_->CaptureScreen(why);
  }

  double Scale() const override { return 1.5; }
  WindowSize OutputSize() const override { return {1280, 1024}; }

  bool Press(Key key, std::string* why) const override {
    // Linux input codes.
    constexpr std::uint32_t Escape = 1, Enter = 28, LeftAlt = 56, F4 = 62;
    std::vector<KeyStroke> strokes;
    switch (key) {
      case Key::Escape:
        strokes = {{Escape, true}, {Escape, false}};
        break;
      case Key::Enter:
        strokes = {{Enter, true}, {Enter, false}};
        break;
      case Key::AltF4:
        strokes = {{LeftAlt, true}, {F4, true}, {F4, false}, {LeftAlt, false}};
        break;
    }
    return TypeThroughFakeInput(runtime_.PathOf(socket_), strokes, why);
  }

  bool CloseWindow(const ScreenRect&, std::string* why) const override {
    // kwin's own close of the active window, which the program's window is, as its
    // window menu's Close does.
    const std::string script = runtime_.PathOf("close-" + std::to_string(++scripts_) + ".js");
    std::ofstream(script) << "workspace.activeClient.closeWindow();\n";
    return session_->RunScript(script, "quorvantel-tests-close-" + std::to_string(scripts_), why);
  }

  bool MakeActiveWindowFullScreen(std::string* why) const override {
    const std::string script = runtime_.PathOf("full-screen-" + std::to_string(++scripts_) + ".js");
    std::ofstream(script) << "workspace.activeClient.fullScreen = true;\n";
    return session_->RunScript(script, "quorvantel-tests-full-screen-" + std::to_string(scripts_),
                               why);
  }

 private:
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<KWinSession> session_;
  mutable int scripts_ = 0;
};

// A compositor that shows its output in a window on a private Xvfb (mutter nested, weston
// on its X11 backend), without a window manager there, so that its window lies at the
// top-left corner of the X screen. The screen is read back from the X server, and keys
// and clicks reach the compositor through the X server's test extension, by xdotool.
class Nested final : public Compositor {
 public:
  Nested(const std::string& name, int scale)
      : Compositor(name, "wayland-tests-" + name), scale_(scale) {}
  ~Nested() override {
    EndCompositor();
    bus_.reset();
    if (display_) XCloseDisplay(display_);
    probe_.reset();
    xserver_.reset();
  }

  bool Start(std::string* why) {
    if (!runtime_.Made()) {
      *why = runtime_.Why();
      return false;
    }
    // At a scale above 1 the compositor's window is that many times the output's size.
    xserver_ = Desktop::StartBare(
        scale_ == 1
            ? Desktop::DefaultScreen
            : std::vector<std::string>{"-screen", "0",
                                       std::to_string(OutputSize().width * scale_ + 256) + "x" +
                                           std::to_string(OutputSize().height * scale_ + 256) +
                                           "x24"},
        why);
    if (!xserver_) return false;
    probe_ = std::make_unique<DesktopProbe>(xserver_->DisplayName());
    display_ = XOpenDisplay(xserver_->DisplayName().c_str());
    if (!display_) {
      *why = "cannot open the X display " + xserver_->DisplayName();
      return false;
    }
    Environment extra{{"DISPLAY", xserver_->DisplayName()}};
    std::vector<std::string> command;
    if (name_ == "mutter") {
      // Its settings in memory, with their defaults; its output the size given here.
      std::string address;
      bus_ = StartSessionBus(RuntimeFolder(), &address, why);
      if (!bus_) return false;
      extra.insert({{"DBUS_SESSION_BUS_ADDRESS", address},
                    {"GSETTINGS_BACKEND", "memory"},
                    {"MUTTER_DEBUG_DUMMY_MODE_SPECS", "1024x768"}});
      command = {"mutter", "--wayland", "--nested", "--no-x11", "--wayland-display=wayland-mutter"};
      socket_ = "wayland-mutter";
    } else {
      // Without a startup animation: by default weston's shell fades its whole output in
      // from black over about a second after it starts, and a window shown in that time
      // shows darkened, its first rest a picture of colours it lacks. Its configuration
      // is read from the runtime folder, which is its XDG_CONFIG_HOME.
      std::ofstream configuration(runtime_.PathOf("weston.ini"));
      configuration << "[shell]\nstartup-animation=none\n";
      if (!configuration.flush()) {
        *why = "cannot write weston's configuration into " + RuntimeFolder();
        return false;
      }
      // No idle time, so that it never blanks the screen or locks it in the middle of a run.
      command = {"weston",
                 "--backend=x11-backend.so",
                 "--use-pixman",
                 "--width=1024",
                 "--height=768",
                 "--idle-time=0",
                 "--scale=" + std::to_string(scale_),
                 "--socket=wayland-weston"};
      if (scale_ != 1) {
        // A window comes, zoomed in from a smaller size, and goes as weston's shell
        // animates it by default; the enlarged output's looks, slower than the animation's
        // steps, could find two that agree on such a step, which is not the window's
        // picture. Without animations the window shows as it is at once.
        const std::string config = runtime_.PathOf("weston.ini");
        std::ofstream(config) << "[shell]\nanimation=none\nclose-animation=none\n"
                                 "startup-animation=none\nfocus-animation=none\n";
        command.push_back("--config=" + config);
      }
      socket_ = "wayland-weston";
    }
    compositor_ = std::make_unique<ChildProcess>(
        ChildOptions{command, CompositorEnvironment(RuntimeFolder(), extra), -1, true});
    if (!WaitUntilListening(socket_, why)) return false;
    // A compositor may listen before the X server shows its window; a pointer that came in
    // before then came into nothing, and the compositor would never see it enter.
    if (!probe_->WaitFor([&] { return OutputWindowShown(); })) {
      *why = name_ + " listens, but its window never showed on the X screen";
      return false;
    }
    // The pointer starts in the middle of the X screen, inside the compositor's window,
    // where the compositor never saw it enter; until it does, it takes no pointer input. So
    // the pointer leaves the window and comes back, as a hand brings it.
    const std::string awayX = std::to_string(scale_ == 1 ? 1200 : probe_->ScreenWidth() - 20);
    const std::string awayY = std::to_string(scale_ == 1 ? 1000 : probe_->ScreenHeight() - 20);
    return Xdotool({"mousemove", awayX, awayY, "sleep", "0.1", "mousemove", "2", "700"}, why);
  }

  double Scale() const override { return scale_; }

  std::optional<RgbImage> Screenshot(std::string* why) const override {
    // The whole screen in one request, read straight from the image's rows: pixel by
    // pixel through Xlib a look would take longer than the rest it looks for.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0,
                              static_cast<unsigned>(probe_->ScreenWidth()),
                              static_cast<unsigned>(probe_->ScreenHeight()), AllPlanes, ZPixmap);
    if (!image || image->bits_per_pixel != 32 || image->red_mask != 0xff0000 ||
        image->green_mask != 0xff00 || image->blue_mask != 0xff) {
      if (image) XDestroyImage(image);
      *why = "cannot read the X screen back as 24-bit colour";
      return std::nullopt;
    }
    RgbImage screen{image->width, image->height, {}};
    screen.pixels.reserve(static_cast<std::size_t>(image->width) *
                          static_cast<std::size_t>(image->height));
    for (int y = 0; y < image->height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
      for (int x = 0; x < image->width; ++x) {
        const std::uint32_t pixel = row[x];
        screen.pixels.push_back({static_cast<std::uint8_t>(pixel >> 16),
                                 static_cast<std::uint8_t>(pixel >> 8),
                                 static_cast<std::uint8_t>(pixel)});
      }
    }
    XDestroyImage(image);
    return screen;
  }

  WindowSize OutputSize() const override { return {1024, 768}; }

  bool Press(Key key, std::string* why) const override {
    // The X server gives the keyboard to the window under the pointer, so the pointer rests
    // on the compositor's window, clear of the program's, first.
    const char* keys = key == Key::Escape ? "Escape" : key == Key::Enter ? "Return" : "alt+F4";
    return Xdotool({"mousemove", "2", "700", "key", "--delay", "50", keys}, why);
  }

  bool Focus(const ScreenRect& clientArea, std::string* why) const override {
    // Under mutter the keys typed as soon as a later window of the session shows go
    // nowhere; a click into the client area gives the window the focus, as a person gives
    // it.
    return PointAndClick(clientArea.left + 20, clientArea.top + clientArea.height - 20, why);
  }

  bool FramedByLibdecor() const override { return true; }

  bool ClickCaption(const ScreenRect& clientArea, std::string* why) const override {
    // A third of the way along the caption bar: clear of the title, which libdecor
    // centres, and of the buttons at its right end.
    return PointAndClick(clientArea.left + clientArea.width / 3, clientArea.top - CloseBoxAbove,
                         why);
  }

  bool CloseWindow(const ScreenRect& clientArea, std::string* why) const override {
    // The close box is the last button at the right end of the frame's caption bar, which
    // libdecor draws above the client area.
    return PointAndClick(clientArea.left + clientArea.width - CloseBoxFromRight,
                         clientArea.top - CloseBoxAbove, why);
  }

 private:
  // Whether a window as large as the compositor's output is viewable on the X screen.
  bool OutputWindowShown() const {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
      return false;
    }
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
      XWindowAttributes attributes{};
      shown = XGetWindowAttributes(display_, children[i], &attributes) &&
              attributes.map_state == IsViewable &&
              attributes.width >= OutputSize().width * scale_ &&
              attributes.height >= OutputSize().height * scale_;
    }
    if (children) XFree(children);
    return shown;
  }

  // Where the middle of libdecor's close box lies from the client area's top-right corner.
  static constexpr int CloseBoxFromRight = 16;
  static constexpr int CloseBoxAbove = 12;

  // The pointer comes to the place in a few steps and rests there a moment, as a hand's
  // does, before the click: mutter passes on no motion just after the pointer has entered
  // a surface, and libdecor takes a click where the last motion it was told of left the
  // pointer. Then the hand takes the pointer aside, clear of where windows come: the
  // compositors draw it on the X screen, and left over the place of the next case's window
  // it would show in that window's picture.
  bool PointAndClick(int x, int y, std::string* why) const {
    std::vector<std::string> words;
    for (int away : {40, 20, 10, 0}) {
      words.insert(words.end(),
                   {"mousemove", std::to_string(x - away), std::to_string(y), "sleep", "0.1"});
    }
    words.insert(words.end(), {"sleep", "0.1", "click", "1", "mousemove", "2", "700"});
    return Xdotool(words, why);
  }

  bool Xdotool(const std::vector<std::string>& words, std::string* why) const {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), words.begin(), words.end());
    std::string errors;
    if (RunClient(command, {{"DISPLAY", xserver_->DisplayName()}}, &errors) == 0) return true;
    *why = "xdotool failed: " + errors;
    return false;
  }

  std::unique_ptr<Desktop> xserver_;
  std::unique_ptr<DesktopProbe> probe_;
  // The harness's own connection for reading the screen back.
  Display* display_ = nullptr;
  std::unique_ptr<ChildProcess> bus_;
  // The output's scale, given on weston's command line.
  int scale_ = 1;
};

}  // namespace

const std::vector<std::string>& Compositor::Known() {
  static const std::vector<std::string> names{"sway", "kwin", "mutter", "weston"};
  return names;
}

const std::string& Compositor::Chosen() {
  static const std::string chosen = [] {
    const char* named = std::getenv("QUORVANTEL_TEST_COMPOSITOR");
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
  if (scale != 1 && name != "weston") {
    *why = name + " is given no scale on its command line";
    return nullptr;
  }
  if (name == "sway") {
    auto sway = std::make_unique<Sway>();
    if (sway->Start(why)) return sway;
  } else if (name == "kwin") {
    auto kwin = std::make_unique<KWin>();
    if (kwin->Start(why)) return kwin;
  } else {
    auto nested = std::make_unique<Nested>(name, scale);
    if (nested->Start(why)) return nested;
  }
  return nullptr;
}

Compositor::Compositor(std::string name, const std::string& scratchPrefix)
    : name_(std::move(name)), runtime_(scratchPrefix) {}

Compositor::~Compositor() {
  EndCompositor();
}

void Compositor::EndCompositor() {
  compositor_.reset();
  // What it started (a helper of its own, a service its bus started) ends with it.
  if (runtime_.Made()) EndAndWaitFor(ProcessesWithHome(RuntimeFolder()));
}

Environment Compositor::ClientEnvironment() const {
  Environment environment = WithoutTheUsersDesktop;
  environment["XDG_RUNTIME_DIR"] = RuntimeFolder();
  environment["WAYLAND_DISPLAY"] = socket_;
  return environment;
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
  if (compositor_->WaitForExit(std::chrono::milliseconds(0))) return;
  kill(compositor_->pid(), SIGKILL);
  compositor_->WaitForExit(Patience);
}

std::optional<int> Compositor::RunClient(const std::vector<std::string>& arguments,
                                         const Environment& extra, std::string* errors) const {
  Environment environment = ClientEnvironment();
  for (const auto& [name, value] : extra) environment[name] = value;
  ChildProcess client(ChildOptions{arguments, environment, -1, true});
  const std::optional<int> status = client.WaitForExit(Patience);
  *errors = client.Stderr();
  return status;
}

bool Compositor::WaitUntilListening(const std::string& socket, std::string* why) {
  const auto deadline = std::chrono::steady_clock::now() + Patience;
  while (std::chrono::steady_clock::now() < deadline &&
         !compositor_->WaitForExit(std::chrono::milliseconds(0))) {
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

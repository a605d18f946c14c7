#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "compositor_kinds.h"

namespace compositor_kinds {
namespace {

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
    // An output with room for the window and its title bar around it, and no X server for
    // X clients (the tests' clients are all Wayland's; an XWayland socket and lock file
    // would otherwise be left in /tmp by a sway that is killed); everything else is sway's
    // default (floating windows, which sway makes of those of one fixed size, centred,
    // with a title bar of sway's own).
    std::ofstream(config) << "xwayland disable\n"
                          << "output HEADLESS-1 mode " << ModeAt(1) << " position 0 0 scale 1\n";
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

}  // namespace

std::unique_ptr<Compositor> StartSway(std::string* why) {
  return Started<Sway>(why);
}

}  // namespace compositor_kinds

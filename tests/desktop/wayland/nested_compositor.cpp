#include <chrono>
#include <fstream>
#include <thread>

#include "compositor_kinds.h"
#include "private_desktop.h"

// Xlib last: its macros (None, Bool) collide with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace compositor_kinds {
namespace {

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
    if (shared_.shmaddr) {
      XShmDetach(display_, &shared_);
      XSync(display_, False);
      shmdt(shared_.shmaddr);
    }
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
    AttachSharedSegment();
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
    // The compositor's window, at the X screen's top-left corner: the X screen around it
    // shows nothing of the output.
    return ScreenshotOf({0, 0, OutputSize().width * scale_, OutputSize().height * scale_}, why);
  }

  std::optional<RgbImage> ScreenshotOf(const ScreenRect& part, std::string* why) const override {
    if (!LiesWithin(part, probe_->ScreenWidth(), probe_->ScreenHeight())) {
      *why = "the part asked for lies off the X screen";
      return std::nullopt;
    }
    // The part in one request, through the shared segment where the X server offers one
    // (the pixels then never pass through the connection), read straight from the image's
    // rows: pixel by pixel through Xlib a look would take longer than the rest it looks for.
    XImage* image = nullptr;
    if (shared_.shmaddr) {
      image =
          XShmCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)),
                          static_cast<unsigned>(DefaultDepth(display_, DefaultScreen(display_))),
                          ZPixmap, shared_.shmaddr, &shared_, static_cast<unsigned>(part.width),
                          static_cast<unsigned>(part.height));
      if (image && !XShmGetImage(display_, DefaultRootWindow(display_), image, part.left, part.top,
                                 AllPlanes)) {
        DestroyShared(image);
        image = nullptr;
      }
    } else {
      image = XGetImage(display_, DefaultRootWindow(display_), part.left, part.top,
                        static_cast<unsigned>(part.width), static_cast<unsigned>(part.height),
                        AllPlanes, ZPixmap);
    }
    if (!image || image->bits_per_pixel != 32 || image->red_mask != 0xff0000 ||
        image->green_mask != 0xff00 || image->blue_mask != 0xff) {
      if (image) DestroyShared(image);
      *why = "cannot read the X screen back as 24-bit colour";
      return std::nullopt;
    }
    RgbImage screen{image->width, image->height, {}};
    screen.pixels.resize(static_cast<std::size_t>(image->width) *
                         static_cast<std::size_t>(image->height));
    ConvertRows(*image, screen.pixels.data());
    DestroyShared(image);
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
  // A segment shared with the X server, as large as the whole screen, for the looks at it,
  // where the server offers MIT-SHM; without one (shmaddr null) the pixels come through the
  // connection. It is marked for removal as soon as both sides hold it, so that it goes
  // with them whatever way the tests end.
  void AttachSharedSegment() {
    if (!XShmQueryExtension(display_)) return;
    const std::size_t size = static_cast<std::size_t>(probe_->ScreenWidth()) *
                             static_cast<std::size_t>(probe_->ScreenHeight()) * 4;
    shared_.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (shared_.shmid < 0) return;
    void* address = shmat(shared_.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
      shmctl(shared_.shmid, IPC_RMID, nullptr);
      return;
    }
    shared_.shmaddr = static_cast<char*>(address);
    shared_.readOnly = False;
    // A server that refuses the segment says so in an error, which the probe's handler
    // ignores; a first read of one pixel tells.
    bool attached = XShmAttach(display_, &shared_);
    XSync(display_, False);
    shmctl(shared_.shmid, IPC_RMID, nullptr);
    if (attached) {
      XImage* pixel =
          XShmCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)),
                          static_cast<unsigned>(DefaultDepth(display_, DefaultScreen(display_))),
                          ZPixmap, shared_.shmaddr, &shared_, 1, 1);
      attached =
          pixel && XShmGetImage(display_, DefaultRootWindow(display_), pixel, 0, 0, AllPlanes);
      if (pixel) DestroyShared(pixel);
      if (!attached) XShmDetach(display_, &shared_);
    }
    if (!attached) {
      shmdt(shared_.shmaddr);
      shared_.shmaddr = nullptr;
    }
  }

  // The image's pixels, row by row, into `out`, which has room for them all. Left out of
  // AddressSanitizer's checks, whose every load and store here made the conversion of the
  // output at scale 3 (7 million pixels) take 200 ms a look under the sanitizers, most of
  // a look and more than the rest allows: the rows it reads and writes are the image's
  // own, and `out` is sized to them above.
  __attribute__((no_sanitize("address"))) static void ConvertRows(const XImage& image,
                                                                  platform::raster::Rgb* out) {
    for (int y = 0; y < image.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line);
      for (const std::uint32_t* pixel = row; pixel != row + image.width; ++pixel, ++out) {
        *out = {static_cast<std::uint8_t>(*pixel >> 16), static_cast<std::uint8_t>(*pixel >> 8),
                static_cast<std::uint8_t>(*pixel)};
      }
    }
  }

  // An image of a look, whose pixels (in the shared segment, or Xlib's own) go with it or
  // stay in the segment for the next look.
  void DestroyShared(XImage* image) const {
    if (shared_.shmaddr) image->data = nullptr;
    XDestroyImage(image);
  }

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
  mutable XShmSegmentInfo shared_{};
  std::unique_ptr<ChildProcess> bus_;
  // The output's scale, given on weston's command line.
  int scale_ = 1;
};

}  // namespace

std::unique_ptr<Compositor> StartNested(const std::string& name, int scale, std::string* why) {
  return Started<Nested>(why, name, scale);
}

}  // namespace compositor_kinds

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "compositor_kinds.h"
#include "fake_input.h"
#include "kwin_session.h"

namespace compositor_kinds {
namespace {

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

}  // namespace

std::unique_ptr<Compositor> StartKWin(std::string* why) {
  return Started<KWin>(why);
}

}  // namespace compositor_kinds

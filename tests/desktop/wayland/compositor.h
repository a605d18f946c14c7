// The Wayland compositors the Wayland window tests run under: each started privately and
// headless (on a virtual output of its own, or in a window on a private Xvfb), with a
// runtime folder of its own in a scratch folder, never the user's desktop; and, for each,
// how a person's actions reach it: the screen read back in device pixels, keys typed, the
// compositor's own close, and the compositor going away.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "desktop_probe.h"
#include "png_file.h"
#include "scratch_folder.h"

// The keys the tests type, by what they do in the program.
enum class Key { Escape, Enter, AltF4 };

// A point on the compositor's output, in device pixels of its screenshots.
struct DevicePoint {
  int x = 0;
  int y = 0;
};

class Compositor {
 public:
  // The compositors the tests know, as QUORVANTEL_TEST_COMPOSITOR names them.
  static const std::vector<std::string>& Known();
  // The one named by $QUORVANTEL_TEST_COMPOSITOR, sway when that is unset. A name the table
  // does not know ends the test binary with a message.
  static const std::string& Chosen();

  // Starts the compositor of that name and waits until clients can connect to it. None,
  // with the reason in *why, if it did not come up. A `scale` other than 1 is the scale
  // its output starts with, where the compositor is told it on its command line (weston);
  // elsewhere there is none.
  static std::unique_ptr<Compositor> Start(const std::string& name, std::string* why,
                                           int scale = 1);
  // Ends the compositor and everything it started, and waits for them all before its
  // runtime folder goes.
  virtual ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  const std::string& name() const { return name_; }
  // The runtime folder its socket is in, which goes with it.
  std::string RuntimeFolder() const { return runtime_.path().string(); }
  // The path of the socket its clients connect to.
  std::string SocketPath() const { return runtime_.PathOf(socket_); }
  // The compositor's own process.
  pid_t Pid() const { return compositor_->pid(); }

  // The environment a client of this compositor runs with: its runtime folder and socket,
  // and no X display, so that a program that can talk to both talks Wayland.
  std::map<std::string, std::optional<std::string>> ClientEnvironment() const;

  // The whole output as it shows now, in device pixels; none, with the reason, if it could
  // not be read.
  virtual std::optional<RgbImage> Screenshot(std::string* why) const = 0;
  // The part of the output at `part` (in the screenshots' device pixels) as it shows now:
  // a look at a window already found, which on a large scaled output reads far fewer
  // pixels than the whole. None, with the reason, if it could not be read or lies off the
  // screen. Here, the whole screenshot cut down; a compositor that can read a part alone
  // does so.
  virtual std::optional<RgbImage> ScreenshotOf(const ScreenRect& part, std::string* why) const;
  // How many device pixels a logical pixel is on the output.
  virtual double Scale() const { return 1; }
  // Where the output's top-left corner lies in the screenshots (a nested compositor's
  // window on the X screen).
  virtual DevicePoint OutputOrigin() const { return {}; }
  // The output's size in logical pixels.
  virtual WindowSize OutputSize() const = 0;
  // Gives the program's window (its client area at `clientArea` in the screenshots) the
  // keyboard focus as a person does where the compositor may not have given it on its own:
  // a click into it. False, with the reason, if that could not be done.
  virtual bool Focus(const ScreenRect&, std::string*) const { return true; }
  // Types the key into the window that has the keyboard focus; false, with the reason, if
  // that could not be done.
  virtual bool Press(Key key, std::string* why) const = 0;
  // Whether the window's frame is libdecor's, drawn by the program's side in subsurfaces of
  // its own, rather than the compositor's.
  virtual bool FramedByLibdecor() const { return false; }
  // Clicks the caption bar of libdecor's frame, clear of its buttons, as a person does to
  // take hold of the window; `clientArea` is where the window's picture shows. False, with
  // the reason, if that could not be done, or the frame is not libdecor's.
  virtual bool ClickCaption(const ScreenRect&, std::string* why) const {
    *why = "the compositor draws the window's frame itself";
    return false;
  }
  // Asks the compositor to make the active window full screen, as a script or a person's
  // shortcut does, where it can be asked; false with the reason otherwise.
  virtual bool MakeActiveWindowFullScreen(std::string* why) const {
    *why = name_ + " is not asked for full screen by the tests";
    return false;
  }
  // Closes the program's window the compositor's own way (its close command, or a click on
  // the close box of the window's frame); `clientArea` is where the window's picture
  // shows in the screenshots. False, with the reason, if that could not be done.
  virtual bool CloseWindow(const ScreenRect& clientArea, std::string* why) const = 0;
  // Makes the output's scale `scale` (and its mode large enough for the 640 x 480 window at
  // that scale), where the compositor can change it while it runs; false with the reason
  // otherwise.
  virtual bool SetScale(int scale, std::string* why);
  // Adds a second output of that scale beside the first, where the compositor can add one
  // while it runs, and keeps the first one focused, where new windows go; false with the
  // reason otherwise.
  virtual bool AddOutput(int scale, std::string* why);
  // Moves the program's window to the output of that index (0 the first), as a person
  // moves it with the compositor's command; false with the reason if that cannot be done.
  virtual bool MoveWindowToOutput(int output, std::string* why);
  // Makes the output's mode width x height device pixels at `scale`, whatever room that
  // leaves, where the compositor can change it while it runs; false with the reason
  // otherwise. SetScale puts the usual mode back.
  virtual bool SetMode(int width, int height, int scale, std::string* why);

  // Ends the compositor at once, as a crash does, with its clients still connected.
  // Returns once it has ended.
  void Kill();
  // Everything the compositor has written to stderr so far.
  std::string Log() const { return compositor_->Stderr(); }

 protected:
  Compositor(std::string name, const std::string& scratchPrefix);
  // Runs a helper program (a screenshot tool, a key typist, a command line of the
  // compositor's) as a client, to its end; its status, none if it did not end.
  std::optional<int> RunClient(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::optional<std::string>>& extra,
                               std::string* errors) const;
  // Waits until the compositor's socket is in the runtime folder (named `socket`, or any
  // wayland-N when empty) and answers a client; false, with the reason, if it never did.
  bool WaitUntilListening(const std::string& socket, std::string* why);
  // Ends the compositor, then whatever else runs with its runtime folder as its home, and
  // waits for them all; each kind of compositor calls it first as it goes, before the
  // session bus or the X server that the compositor uses goes.
  void EndCompositor();

  std::string name_;
  ScratchFolder runtime_;
  std::string socket_;
  std::unique_ptr<ChildProcess> compositor_;
};

// Another client of the private desktop that floods the program's window with what a
// person and a busy desktop send it: keys and the pointer through the XTEST extension (as
// real input), focus moving away and back, exposures, requests to move, resize, maximise,
// make full-screen and minimise the window, and client messages nobody defined.
#pragma once

#include <array>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "desktop_probe.h"

struct StormReport {
  int events = 0;
  std::chrono::milliseconds took{0};
  std::map<std::string, int> eventsByKind;
  // Sizes other than the one asked for that the window was given meanwhile.
  std::vector<WindowSize> otherSizes;
  // Why the storm stopped before it had sent all it was to send: the window went away, or
  // its client area was not of the size it was made for, so that the pointer could no
  // longer be kept well inside it. Empty if it sent everything.
  std::string stopped;
};

class InputStorm {
 public:
  // Connects to the display; `window` is the program's client window, of `size`.
  InputStorm(const std::string& displayName, WindowId window, WindowSize size);
  ~InputStorm();
  InputStorm(const InputStorm&) = delete;
  InputStorm& operator=(const InputStorm&) = delete;

  // Sends at least `events` events and requests, mixed at random, as fast as the server
  // takes them. Escape and Alt+F4, which end the program, are never among them. Stops
  // early, saying why in the report, once the client area is gone or of another size.
  StormReport Blow(int events);
  // Maps the window again should the last request have minimised it, and gives it back
  // the keyboard focus. Asks nothing about its size or state.
  void MapAndFocus();
  // Adds the sizes the window has been given since the storm, once the server has
  // answered everything sent so far.
  void CollectSizes(StormReport* report);

 private:
  // A number from low to high, both included; low above high is a fault of the storm.
  int Between(int low, int high);
  void SendClientMessage(WindowId to, long mask, unsigned long type, int format,
                         std::array<long, 5> data);
  void SendToRoot(unsigned long type, std::array<long, 5> data);
  int Keys();
  int Motion();
  int Click();
  int Focus();
  int Exposures();
  int Configure();
  int MoveResizeMessage();
  int StateRequest();
  int MinimiseAndRestore();
  int UnknownMessages();
  // Looks at where the client area is now; says in trouble_ if it is gone or not of size_.
  void Refresh();
  void NoteSizes(StormReport* report);

  struct _XDisplay* display_;
  WindowId window_;
  WindowSize size_;
  std::mt19937 random_{20261218};
  std::vector<unsigned> keycodes_;
  std::vector<unsigned> plainKeycodes_;
  std::vector<unsigned> modifierKeycodes_;
  std::vector<unsigned long> unknownAtoms_;
  std::vector<unsigned long> states_;
  unsigned long wmProtocols_ = 0;
  unsigned long netWmState_ = 0;
  unsigned long netMoveResize_ = 0;
  unsigned long netActiveWindow_ = 0;
  // Where the client area is on the screen, as last asked, and whether it is mapped.
  ScreenRect client_{};
  bool viewable_ = false;
  // Why the storm cannot go on; empty while it can.
  std::string trouble_;
  // Where the program put the frame's top-left corner.
  ScreenRect home_{};
};

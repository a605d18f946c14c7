// Another program on the private desktop, doing to the program's window what other
// windows and a person at the desktop do: passing over it, and minimising it.
#pragma once

#include <string>

#include "desktop_probe.h"

class OtherClient {
 public:
  explicit OtherClient(const std::string& displayName);
  ~OtherClient();
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  // Maps a window of one colour over this part of the screen, above every other window,
  // as a menu or a tooltip is put up: no window manager places or frames it. Returns once
  // the server has handled the request.
  void Cover(ScreenRect area, platform::raster::Rgb colour);
  // Takes the covering window away again.
  void Uncover();
  // Asks the window manager to minimise the window, as its own button or a taskbar does.
  void Minimise(WindowId window);
  // A window on the screen, managed or not, whose _NET_WM_PID is the process; 0 if none.
  WindowId WindowOfProcess(long process);
  // Asks the window's client to close it, as the window manager's close box does
  // (WM_DELETE_WINDOW). Returns once the server has handled the request.
  void AskToClose(WindowId window);

  // A window of the client's own that is never mapped, as a window manager makes for its
  // _NET_SUPPORTING_WM_CHECK; it goes with the client or DestroyWindow.
  WindowId CreateHiddenWindow();
  void DestroyWindow(WindowId window);
  // Sets the property, of type WINDOW, to name `value`. Returns once the server has it.
  void SetWindowProperty(WindowId window, const char* property, WindowId value);

 private:
  struct _XDisplay* display_;
  WindowId cover_ = 0;
};

// What the tests ask of kwin on its private session bus: the screen, through the
// org.kde.KWin.ScreenShot2 interface (which writes the pixels into a pipe it is handed),
// and scripts, through which it closes the active window as its own command does.
#pragma once

#include <optional>
#include <string>

#include "png_file.h"

class KWinSession {
 public:
  // Connects to the session bus at `address`; check Connected().
  explicit KWinSession(const std::string& address);
  ~KWinSession();
  KWinSession(const KWinSession&) = delete;
  KWinSession& operator=(const KWinSession&) = delete;

  bool Connected() const { return connection_ != nullptr; }
  // The active screen in device pixels; none, with the reason, if kwin did not give it.
  std::optional<RgbImage> CaptureScreen(std::string* why) const;
  // Loads the script file at `path` under the name `name` and runs it; false, with the
  // reason, if kwin refused it.
  bool RunScript(const std::string& path, const std::string& name, std::string* why) const;

 private:
  struct DBusConnection* connection_ = nullptr;
};

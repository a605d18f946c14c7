// Ending a launch's startup notification. A launcher that starts the program from a menu
// entry marked StartupNotify=true names the launch in DESKTOP_STARTUP_ID and shows a busy
// cursor or a spinner until the program says, once its window is on the screen, that the
// launch is complete: with the text "remove: ID=<id>" sent to the root window as a series
// of 20-byte client messages, the first of type _NET_STARTUP_INFO_BEGIN and the rest of
// type _NET_STARTUP_INFO, the text's terminating NUL included.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace platform::display::x11 {

class Connection;

// "remove: ID=<id>", the id in double quotes with each quote and backslash escaped by a
// backslash when it holds a space, a quote or a backslash, as it stands otherwise.
std::string StartupRemoveMessage(const std::string& id);

// The time of the user's action that launched the program, which launchers give at the end
// of the id as "_TIME<server time>"; none where the id has none, or 0 (which would ask the
// window manager not to give the window the focus at all).
std::optional<Time> StartupTime(const std::string& id);

// Sends the text to every client listening on the root window of the connection's screen,
// from a window made for the purpose and destroyed straight after.
void BroadcastStartupMessage(Connection& connection, const std::string& text);

}  // namespace platform::display::x11

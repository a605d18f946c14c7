#include "platform/portable/display/x11/startup_notification.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/portable/display/x11/connection.h"

namespace platform::display::x11 {
namespace {

// What one client message of format 8 carries.
constexpr std::size_t BytesPerMessage = 20;

constexpr std::string_view TimeMark = "_TIME";

}  // namespace

std::string StartupRemoveMessage(const std::string& id) {
  std::string message = "remove: ID=";
  if (id.find_first_of(" \"\\") == std::string::npos) return message + id;
  message += '"';
  for (char c : id) {
    if (c == '"' || c == '\\') message += '\\';
    message += c;
  }
  message += '"';
  return message;
}

std::optional<Time> StartupTime(const std::string& id) {
  const std::size_t mark = id.rfind(TimeMark);
  if (mark == std::string::npos) return std::nullopt;
  const std::string_view digits = std::string_view(id).substr(mark + TimeMark.size());
  if (digits.empty()) return std::nullopt;
  // A server time is 32 bits.
  unsigned long long time = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    time = time * 10 + static_cast<unsigned>(c - '0');
    if (time > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  if (time == 0) return std::nullopt;
  return static_cast<Time>(time);
}

void BroadcastStartupMessage(Connection& connection, const std::string& text) {
  Display* display = connection.display();
  const Window root = connection.root();
  // The window only names the sender; it is never mapped.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window sender = XCreateWindow(display, root, -100, -100, 1, 1, 0, 0, InputOnly,
                                      CopyFromParent, CWOverrideRedirect, &attributes);
  // The terminating NUL is part of what is sent; the rest of the last message is NULs too.
  const std::size_t length = text.size() + 1;
  for (std::size_t at = 0; at < length; at += BytesPerMessage) {
    XEvent event{};
    XClientMessageEvent& message = event.xclient;
    message.type = ClientMessage;
    message.window = sender;
    message.message_type =
        connection.atoms()[at == 0 ? AtomName::NetStartupInfoBegin : AtomName::NetStartupInfo];
    message.format = 8;
    const std::size_t count = std::min(BytesPerMessage, length - at);
    // text.c_str() holds the NUL at index text.size().
    std::memcpy(message.data.b, text.c_str() + at, count);
    // Listeners select PropertyChangeMask on the root window, as the protocol asks.
    XSendEvent(display, root, False, PropertyChangeMask, &event);
  }
  XDestroyWindow(display, sender);
  XFlush(display);
}

}  // namespace platform::display::x11

#include "platform/portable/display/x11/window_manager_messages.h"

#include <algorithm>

namespace platform::display::x11 {

void SendWindowManagerRequest(Connection& connection, Window window, AtomName request,
                              const std::array<long, 5>& data) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = connection.atoms()[request];
  message.xclient.format = 32;
  std::copy(data.begin(), data.end(), message.xclient.data.l);
  // Window managers select substructure redirection on the root; the notify mask reaches
  // pagers and other clients that watch the same requests.
  XSendEvent(connection.display(), connection.root(), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

}  // namespace platform::display::x11

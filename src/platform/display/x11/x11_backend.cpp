#include "platform/display/x11/x11_backend.h"

#include "platform/display/x11/connection.h"
#include "platform/display/x11/top_level_window.h"
#include "platform/display/x11/work_area.h"

namespace platform::display {
namespace {

class X11Backend final : public DisplayBackend {
 public:
  std::unique_ptr<NativeWindow> CreateTopLevel(const std::string& caption, int clientWidth,
                                               int clientHeight, std::string* error) override {
    if (!connection_) connection_ = x11::Connection::Open(error);
    if (!connection_) return nullptr;
    return std::make_unique<x11::TopLevelWindow>(connection_, caption, clientWidth, clientHeight);
  }

  WorkArea PrimaryWorkArea() override {
    if (!connection_) return WorkArea{};
    return x11::ReadPrimaryWorkArea(*connection_);
  }

  void PollEvents(EventSink& sink) override {
    if (!connection_) return;
    Display* display = connection_->display();
    // Only what has arrived by now; what comes while the sink works waits for the next
    // poll. The sink may take events off the queue itself (waiting for an image), so the
    // count is checked against the queue each time.
    for (int count = XPending(display); count > 0 && XEventsQueued(display, QueuedAlready) > 0;
         --count) {
      XEvent event;
      XNextEvent(display, &event);
      Dispatch(event, sink);
    }
  }

 private:
  void Dispatch(XEvent& event, EventSink& sink) {
    if (connection_->IsShmCompletion(event)) {
      connection_->NoteShmCompletion(reinterpret_cast<const XShmCompletionEvent&>(event).shmseg);
      return;
    }
    if (event.type == MappingNotify) {
      // Keeps the keysyms of the keys up to date when the keyboard map changes.
      XRefreshKeyboardMapping(&event.xmapping);
      return;
    }
    // The sink may destroy the window, so it is looked up afresh for every event.
    x11::TopLevelWindow* window = connection_->FindWindow(event.xany.window);
    if (!window) return;
    if (std::optional<NativeEvent> native = window->Translate(event)) {
      sink.OnNativeEvent(*window, *native);
    }
  }

  std::shared_ptr<x11::Connection> connection_;
};

}  // namespace

std::unique_ptr<DisplayBackend> MakeX11Backend() {
  return std::make_unique<X11Backend>();
}

}  // namespace platform::display

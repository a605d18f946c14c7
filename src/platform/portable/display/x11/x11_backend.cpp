/*
 * Opens a connection to the X server and wraps it as a DisplayBackend that hands window creation,
 * the work area, event polling and sleeping on to the x11 classes. The backend, its event loop and
 * each window it creates are all given the same connection.
 */
#include "platform/portable/display/x11/x11_backend.h"

#include "platform/portable/display/x11/connection.h"
#include "platform/portable/display/x11/event_loop.h"
#include "platform/portable/display/x11/top_level_window.h"
#include "platform/portable/display/x11/work_area.h"

namespace platform::display {
namespace {

class X11Backend final : public DisplayBackend {
 public:
  explicit X11Backend(std::shared_ptr<x11::Connection> connection)
      : connection_(std::move(connection)), loop_(connection_) {}

  std::unique_ptr<NativeWindow> CreateTopLevel(const std::string& caption, int clientWidth,
                                               int clientHeight, std::string*) override {
    return std::make_unique<x11::TopLevelWindow>(connection_, caption, clientWidth, clientHeight);
  }

  raster::PixelRect PrimaryWorkArea() override { return x11::ReadPrimaryWorkArea(*connection_); }

  void PollEvents(EventSink& sink) override { loop_.PollEvents(sink); }

  void SleepUntil(Clock& clock, std::int64_t deadlineNs) override {
    loop_.SleepUntil(clock, deadlineNs);
  }

 private:
  // Stays declared before loop_, which the constructor builds from this member: members are
  // initialised in this order, so swapping the two would give the loop a connection pointer not
  // yet constructed.
  std::shared_ptr<x11::Connection> connection_;
  x11::EventLoop loop_;
};

}  // namespace

std::unique_ptr<DisplayBackend> OpenX11Backend(std::string* error) {
  std::shared_ptr<x11::Connection> connection = x11::Connection::Open(error);
  if (!connection) return nullptr;
  return std::make_unique<X11Backend>(std::move(connection));
}

}  // namespace platform::display

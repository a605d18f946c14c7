#include "platform/portable/display/wayland/wayland_backend.h"

#include "platform/portable/display/wayland/connection.h"
#include "platform/portable/display/wayland/top_level_window.h"

namespace platform::display {
namespace {

class WaylandBackend final : public DisplayBackend {
 public:
  explicit WaylandBackend(std::shared_ptr<wayland::Connection> connection)
      : connection_(std::move(connection)) {}

  std::unique_ptr<NativeWindow> CreateTopLevel(const std::string& caption, int clientWidth,
                                               int clientHeight, std::string* error) override {
    return wayland::TopLevelWindow::Create(connection_, caption, clientWidth, clientHeight, error);
  }

  // There are no screen coordinates to place a window by; the first output's size stands
  // for the work area.
  raster::PixelRect PrimaryWorkArea() override { return connection_->outputs().FirstArea(); }

  void PollEvents(EventSink& sink) override {
    connection_->loop().DispatchArrived();
    connection_->loop().HandOut(sink);
  }

  // Pings, configures and the frame library's events are answered while the thread sleeps,
  // as they arrive; what the platform is to hear waits for the next poll.
  void SleepUntil(Clock& clock, std::int64_t deadlineNs) override {
    connection_->loop().DispatchUntil(clock, deadlineNs);
  }

 private:
  std::shared_ptr<wayland::Connection> connection_;
};

}  // namespace

std::unique_ptr<DisplayBackend> OpenWaylandBackend(std::string* error) {
  std::shared_ptr<wayland::Connection> connection = wayland::Connection::Open(error);
  if (!connection) return nullptr;
  return std::make_unique<WaylandBackend>(std::move(connection));
}

}  // namespace platform::display

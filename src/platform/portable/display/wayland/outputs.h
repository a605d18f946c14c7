// The compositor's outputs as the connection has been told of them: each one's scale
// (wl_output.scale) and the size of its current mode, which the windows choose their scale
// and their room by.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/raster/image.h"

namespace platform::display::wayland {

class Outputs {
 public:
  // `changed` runs whenever an output has told everything about itself, has come or gone.
  explicit Outputs(std::function<void()> changed) : changed_(std::move(changed)) {}
  ~Outputs();
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  // Binds the output that the registry offers as global `name`, at `version` or below.
  void Bind(wl_registry* registry, std::uint32_t name, std::uint32_t version);
  // The output that was global `name`, once the compositor has removed it: nullptr if it
  // was no output. The caller lets its windows know before the output is forgotten.
  wl_output* Find(std::uint32_t name) const;
  void Forget(wl_output* output);

  // The scale of an output (1 for one not known), and those of all.
  int Scale(wl_output* output) const;
  std::vector<int> Scales() const;
  // Every output, and the size of one in logical pixels (empty for one not known, or
  // whose mode has not been told).
  std::vector<wl_output*> All() const;
  raster::PixelRect Area(wl_output* output) const;
  // The first output's size in logical pixels; empty when there is none.
  raster::PixelRect FirstArea() const;

 private:
  struct Output {
    Outputs* outputs = nullptr;
    wl_output* output = nullptr;
    std::uint32_t name = 0;
    int scale = 1;
    int width = 0;  // of its current mode, in device pixels
    int height = 0;
  };

  static void OnGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t, const char*, const char*, std::int32_t) {}
  static void OnMode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width,
                     std::int32_t height, std::int32_t refresh);
  static void OnDone(void* data, wl_output* output);
  static void OnScale(void* data, wl_output* output, std::int32_t factor);
  const Output* Known(wl_output* output) const;
  static raster::PixelRect AreaOf(const Output& output);

  std::function<void()> changed_;
  std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace platform::display::wayland

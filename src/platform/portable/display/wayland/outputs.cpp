/*
 * Keeps one record for each bound wl_output, filled in by the listener's callbacks and read by the
 * queries. Mode and scale events write straight into the record, and the done event then runs
 * changed_ so that the owner looks again. Binding and forgetting run it too, after the list has
 * been altered.
 */
#include "platform/portable/display/wayland/outputs.h"

#include <algorithm>

namespace platform::display::wayland {
namespace {

// wl_output 2 brings the output's scale and the end of each round of its description.
constexpr std::uint32_t OutputVersion = 2;

}  // namespace

Outputs::~Outputs() {
  for (const std::unique_ptr<Output>& output : outputs_) wl_output_destroy(output->output);
}

void Outputs::Bind(wl_registry* registry, std::uint32_t name, std::uint32_t version) {
  // Name and description belong to wl_output 4; the bind below stops at version 2, so their null
  // entries are never called.
  static const wl_output_listener listener = {
      .geometry = OnGeometry,
      .mode = OnMode,
      .done = OnDone,
      .scale = OnScale,
      .name = nullptr,
      .description = nullptr,
  };
  // The record is allocated on its own because the listener holds its address, which must stay the
  // same when the vector grows or closes a gap.
  auto output = std::make_unique<Output>();
  output->outputs = this;
  output->name = name;
  output->output = static_cast<wl_output*>(
      wl_registry_bind(registry, name, &wl_output_interface, std::min(version, OutputVersion)));
  wl_output_add_listener(output->output, &listener, output.get());
  outputs_.push_back(std::move(output));
  changed_();
}

wl_output* Outputs::Find(std::uint32_t name) const {
  for (const std::unique_ptr<Output>& output : outputs_) {
    if (output->name == name) return output->output;
  }
  return nullptr;
}

void Outputs::Forget(wl_output* output) {
  const auto gone = std::find_if(outputs_.begin(), outputs_.end(),
                                 [output](const auto& known) { return known->output == output; });
  if (gone == outputs_.end()) return;
  // The proxy goes before its record, so no event can reach a freed record.
  wl_output_destroy(output);
  outputs_.erase(gone);
  changed_();
}

void Outputs::OnMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                     std::int32_t height, std::int32_t) {
  auto* output = static_cast<Output*>(data);
  // A compositor may list other modes as well; only the current one gives the output's size.
  if (flags & WL_OUTPUT_MODE_CURRENT) {
    output->width = width;
    output->height = height;
  }
}

void Outputs::OnDone(void* data, wl_output*) {
  // Everything about the output has been told: its windows may take another scale.
  static_cast<Output*>(data)->outputs->changed_();
}

void Outputs::OnScale(void* data, wl_output*, std::int32_t factor) {
  // Never below 1, since AreaOf divides by it.
  static_cast<Output*>(data)->scale = std::max(1, factor);
}

const Outputs::Output* Outputs::Known(wl_output* output) const {
  for (const std::unique_ptr<Output>& known : outputs_) {
    if (known->output == output) return known.get();
  }
  return nullptr;
}

raster::PixelRect Outputs::AreaOf(const Output& output) {
  // A 3840 x 2160 mode at scale 2 gives 1920 x 1080. Before a mode is told, both sides are 0 and
  // the area is empty.
  return raster::PixelRect{0, 0, output.width / output.scale, output.height / output.scale};
}

int Outputs::Scale(wl_output* output) const {
  const Output* known = Known(output);
  return known ? known->scale : 1;
}

std::vector<int> Outputs::Scales() const {
  std::vector<int> scales;
  for (const std::unique_ptr<Output>& output : outputs_) scales.push_back(output->scale);
  return scales;
}

std::vector<wl_output*> Outputs::All() const {
  std::vector<wl_output*> all;
  for (const std::unique_ptr<Output>& output : outputs_) all.push_back(output->output);
  return all;
}

raster::PixelRect Outputs::Area(wl_output* output) const {
  const Output* known = Known(output);
  return known ? AreaOf(*known) : raster::PixelRect{0, 0, 0, 0};
}

raster::PixelRect Outputs::FirstArea() const {
  // The front is the earliest bound of the outputs still present.
  return outputs_.empty() ? raster::PixelRect{0, 0, 0, 0} : AreaOf(*outputs_.front());
}

}  // namespace platform::display::wayland

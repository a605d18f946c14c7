// The drawing floor on Wayland: a toplevel of 640 x 480 with two wl_shm buffers, into the
// one the compositor has let go of each tick writes the rectangles of one of the program's
// ticks (in alternate colours, so that every pixel of them changes), damages them, attaches
// it and commits, at the program's pace, waiting on the connection for 1 ms at a time in
// between. What any client costs, with its compositor, that presents those changes at that
// pace. Runs until it is killed.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "floor_pace.h"
#include "xdg-shell-client.h"

namespace {

wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
xdg_wm_base* shell = nullptr;
bool configured = false;

struct Buffer {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  bool held = false;
};

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wayland_drawing_floor: cannot connect to the compositor\n");
    return 1;
  }
  static const wl_registry_listener registryListener = {OnGlobal,
                                                        [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(wl_display_get_registry(display), &registryListener, nullptr);
  wl_display_roundtrip(display);
  if (!compositor || !shm || !shell) {
    std::fprintf(stderr, "wayland_drawing_floor: the compositor lacks a global it needs\n");
    return 1;
  }
  static const xdg_wm_base_listener shellListener = {
      [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }};
  xdg_wm_base_add_listener(shell, &shellListener, nullptr);
  wl_surface* surface = wl_compositor_create_surface(compositor);
  xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(shell, surface);
  static const xdg_surface_listener surfaceListener = {
      [](void*, xdg_surface* s, std::uint32_t serial) {
        xdg_surface_ack_configure(s, serial);
        configured = true;
      }};
  xdg_surface_add_listener(shellSurface, &surfaceListener, nullptr);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
  static const xdg_toplevel_listener toplevelListener = {
      [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
      [](void*, xdg_toplevel*) {}, nullptr, nullptr};
  xdg_toplevel_add_listener(toplevel, &toplevelListener, nullptr);
  wl_surface_commit(surface);
  while (!configured && wl_display_dispatch(display) >= 0) {
  }

  constexpr int Stride = floors::Width * 4;
  constexpr int Size = Stride * floors::Height;
  Buffer buffers[2];
  for (Buffer& b : buffers) {
    const int descriptor = memfd_create("drawing-floor", MFD_CLOEXEC);
    if (descriptor < 0 || ftruncate(descriptor, Size) != 0) return 1;
    b.pixels = static_cast<std::uint32_t*>(
        mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0));
    wl_shm_pool* pool = wl_shm_create_pool(shm, descriptor, Size);
    b.buffer = wl_shm_pool_create_buffer(pool, 0, floors::Width, floors::Height, Stride,
                                         WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(descriptor);
    static const wl_buffer_listener bufferListener = {
        [](void* data, wl_buffer*) { static_cast<Buffer*>(data)->held = false; }};
    wl_buffer_add_listener(b.buffer, &bufferListener, &b);
  }
  floors::RunAtThePace(
      wl_display_get_fd(display),
      [&](int tick) {
        Buffer* free = std::find_if(buffers, buffers + 2, [](const Buffer& b) { return !b.held; });
        if (free == buffers + 2) return;  // both held: this tick shows nothing
        const std::uint32_t colour = tick % 2 ? 0xFF404040 : 0xFFC0C0C0;
        for (const floors::Rect& r : floors::TickRects) {
          for (int y = r.top; y < r.bottom; ++y) {
            std::fill(free->pixels + y * floors::Width + r.left,
                      free->pixels + y * floors::Width + r.right, colour);
          }
          wl_surface_damage_buffer(surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        wl_surface_attach(surface, free->buffer, 0, 0);
        wl_surface_commit(surface);
        free->held = true;
        wl_display_flush(display);
      },
      [&] { wl_display_dispatch(display); });
}

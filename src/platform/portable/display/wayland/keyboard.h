// The keys: the seat's keyboard, whose focus and keys become the platform's events, and
// the keyboard as the compositor describes it, the keymap it sends (in xkbcommon's text
// form) and the state of the modifiers, turned into the virtual keys the platform knows.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <optional>

#include "platform/portable/display/display_backend.h"

namespace platform::display::wayland {

class Keyboard {
 public:
  Keyboard();
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // A new keymap, `size` bytes in the descriptor, which is closed here. A keymap that
  // cannot be read leaves the keyboard without one: its keys are then ignored.
  void UseKeymap(int descriptor, std::uint32_t size);
  void UpdateModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                       std::uint32_t group);
  // The native event of a key (the compositor's key code) pressed or released, if it is
  // one the program knows.
  std::optional<NativeEvent> Translate(std::uint32_t key, bool pressed) const;

 private:
  xkb_context* context_;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
};

class Connection;

// The seat the connection binds, and its keyboard while it has one: the keyboard's focus
// and keys go to the window of the surface focused, queued for the platform's next poll.
class Seat {
 public:
  // Binds the seat that the registry offers as global `name`, at `version` or below.
  Seat(Connection& connection, wl_registry* registry, std::uint32_t name, std::uint32_t version);
  ~Seat();
  Seat(const Seat&) = delete;
  Seat& operator=(const Seat&) = delete;

  // The surface goes: it has the keyboard's focus no longer.
  void ForgetSurface(wl_surface* surface);

 private:
  static void OnCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void OnKeymap(void* data, wl_keyboard* keyboard, std::uint32_t format, int descriptor,
                       std::uint32_t size);
  static void OnEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface,
                      wl_array* keys);
  static void OnLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
  static void OnKey(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                    std::uint32_t key, std::uint32_t state);
  static void OnModifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                          std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                          std::uint32_t group);

  Connection& connection_;
  wl_seat* seat_ = nullptr;
  wl_keyboard* device_ = nullptr;
  Keyboard keyboard_;
  wl_surface* focus_ = nullptr;
};

}  // namespace platform::display::wayland

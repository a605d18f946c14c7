// The keyboard as the compositor describes it: the keymap it sends (in xkbcommon's text
// form) and the state of the modifiers, turned into the virtual keys the platform knows.
#pragma once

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

}  // namespace platform::display::wayland

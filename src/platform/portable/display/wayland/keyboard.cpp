/*
 * Turns the compositor's keyboard events into native events queued for the window that has the
 * focus. The seat's capabilities create or destroy the wl_keyboard, whose callbacks get the Seat
 * back through their data pointer. Keymap and modifier events feed the xkbcommon state in
 * Keyboard; key events are translated against that state, so they yield nothing until a keymap has
 * been compiled. Enter and leave keep the focused surface, by which a key finds its window.
 */
#include "platform/portable/display/wayland/keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>

#include "platform/portable/display/key_translation.h"
#include "platform/portable/display/wayland/connection.h"

namespace platform::display::wayland {
namespace {

// The compositor's key codes are the kernel's; xkbcommon counts them from 8, as X does.
constexpr std::uint32_t KeycodeOffset = 8;

// wl_seat 4 brings the keyboard's repeat information, which the program ignores.
constexpr std::uint32_t SeatVersion = 4;

void OnSeatName(void*, wl_seat*, const char*) {}
void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

}  // namespace

Keyboard::Keyboard() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  // What xkbcommon has to say of a keymap (a symbol it does not know, one it cannot read)
  // is no concern of the program's, which writes nothing on stderr but its failure line.
  if (context_) {
    xkb_context_set_log_fn(context_, [](xkb_context*, xkb_log_level, const char*, va_list) {});
  }
}

Keyboard::~Keyboard() {
  // The state goes first, then the keymap it was made from, then the context; xkbcommon's unref
  // functions accept null, so a keyboard without a keymap needs no checks.
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
}

void Keyboard::UseKeymap(int descriptor, std::uint32_t size) {
  // The old state and keymap go before the new text is read, so each failure below leaves both
  // null and Translate returns nothing.
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  state_ = nullptr;
  keymap_ = nullptr;
  // The size test also keeps `size - 1` below from wrapping round at zero.
  void* text = context_ && size > 0 ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0)
                                    : MAP_FAILED;
  // A mapping outlives its descriptor, so closing here covers success and failure alike.
  close(descriptor);
  if (text == MAP_FAILED) return;
  // The text ends with a NUL within `size` bytes.
  keymap_ = xkb_keymap_new_from_buffer(context_, static_cast<const char*>(text), size - 1,
                                       XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap_) state_ = xkb_state_new(keymap_);
}

void Keyboard::UpdateModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                               std::uint32_t group) {
  // The compositor sends one layout number, already effective; it goes in as the locked layout,
  // with the depressed and latched layouts zero.
  if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

std::optional<NativeEvent> Keyboard::Translate(std::uint32_t key, bool pressed) const {
  if (!state_) return std::nullopt;
  // For example, the kernel's code 30 becomes 38 in the keymap.
  const xkb_keycode_t code = key + KeycodeOffset;
  // The symbol printed on the key, of the first shift level, so that Shift does not make
  // another key of it.
  const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, code);
  const xkb_keysym_t* symbols = nullptr;
  const int count = layout == XKB_LAYOUT_INVALID
                        ? 0
                        : xkb_keymap_key_get_syms_by_level(keymap_, code, layout, 0, &symbols);
  // A key without a layout or without a symbol on this level ends here, before symbols[0] is read.
  if (count < 1) return std::nullopt;
  const UINT virtualKey = VirtualKeyOf(static_cast<KeySymbol>(symbols[0]));
  if (virtualKey == 0) return std::nullopt;
  // The comparison with 0 matters: xkbcommon returns -1 when the keymap has no such modifier,
  // which would otherwise count as held.
  const bool altHeld =
      xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  return NativeEvent{pressed ? NativeEventKind::KeyPressed : NativeEventKind::KeyReleased,
                     virtualKey, altHeld};
}

Seat::Seat(Connection& connection, wl_registry* registry, std::uint32_t name, std::uint32_t version)
    : connection_(connection) {
  // Static because libwayland keeps the pointer to the listener, not a copy of it.
  static const wl_seat_listener listener = {.capabilities = OnCapabilities, .name = OnSeatName};
  seat_ = static_cast<wl_seat*>(
      wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, SeatVersion)));
  wl_seat_add_listener(seat_, &listener, this);
}

Seat::~Seat() {
  if (device_) wl_keyboard_destroy(device_);
  wl_seat_destroy(seat_);
}

void Seat::ForgetSurface(wl_surface* surface) {
  // Without this, a later key would be looked up by a surface that is gone.
  if (focus_ == surface) focus_ = nullptr;
}

void Seat::OnCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* self = static_cast<Seat*>(data);
  const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  // Capabilities can be announced repeatedly; testing device_ as well makes a keyboard only on the
  // change from none to one.
  if (hasKeyboard && !self->device_) {
    static const wl_keyboard_listener listener = {.keymap = OnKeymap,
                                                  .enter = OnEnter,
                                                  .leave = OnLeave,
                                                  .key = OnKey,
                                                  .modifiers = OnModifiers,
                                                  .repeat_info = OnRepeatInfo};
    self->device_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self->device_, &listener, self);
  } else if (!hasKeyboard && self->device_) {
    wl_keyboard_destroy(self->device_);
    self->device_ = nullptr;
    // The focus belonged to the destroyed device; a new one reports its own with an enter event.
    self->focus_ = nullptr;
  }
}

void Seat::OnKeymap(void* data, wl_keyboard*, std::uint32_t format, int descriptor,
                    std::uint32_t size) {
  auto* self = static_cast<Seat*>(data);
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    // The descriptor belongs to the receiver, so it is closed even when unused; the keymap held
    // before stays in use.
    close(descriptor);
    return;
  }
  self->keyboard_.UseKeymap(descriptor, size);
}

void Seat::OnEnter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
  auto* self = static_cast<Seat*>(data);
  self->focus_ = surface;
  if (TopLevelWindow* window = self->connection_.WindowOfSurface(surface)) {
    self->connection_.loop().Queue(window, NativeEvent{NativeEventKind::FocusGained});
  }
}

void Seat::OnLeave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
  auto* self = static_cast<Seat*>(data);
  // Only the surface that holds the focus clears it, so a leave for another one does not drop the
  // current focus.
  if (self->focus_ == surface) self->focus_ = nullptr;
  if (TopLevelWindow* window = self->connection_.WindowOfSurface(surface)) {
    self->connection_.loop().Queue(window, NativeEvent{NativeEventKind::FocusLost});
  }
}

void Seat::OnKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
                 std::uint32_t state) {
  auto* self = static_cast<Seat*>(data);
  TopLevelWindow* window = self->connection_.WindowOfSurface(self->focus_);
  // Keys are dropped while the focused surface belongs to no known window.
  if (!window) return;
  const bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  if (std::optional<NativeEvent> event = self->keyboard_.Translate(key, pressed)) {
    self->connection_.loop().Queue(window, *event);
  }
}

void Seat::OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                       std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  static_cast<Seat*>(data)->keyboard_.UpdateModifiers(depressed, latched, locked, group);
}

}  // namespace platform::display::wayland

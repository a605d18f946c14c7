// The Wayland keyboard: a keymap as a compositor sends it (xkbcommon's text, in a file
// descriptor) turns key codes into the virtual keys the dialog keyboard handling knows,
// by the symbol printed on the key, with Alt taken from the compositor's modifiers.
#if QUORVANTEL_HAS_WAYLAND

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>
#include <optional>

#include "platform/portable/display/wayland/keyboard.h"

namespace {

using platform::display::NativeEvent;
using platform::display::NativeEventKind;
using platform::display::wayland::Keyboard;

// The kernel's key codes, as compositors send them.
constexpr std::uint32_t KeyEscape = 1;
constexpr std::uint32_t Key1 = 2;
constexpr std::uint32_t KeyA = 30;
constexpr std::uint32_t KeyEnter = 28;
constexpr std::uint32_t KeyLeftAlt = 56;
constexpr std::uint32_t KeyF4 = 62;
constexpr std::uint32_t KeyCapsLock = 58;

// A US keymap sent as a compositor sends it, and the modifier masks it gives Shift and Alt.
class KeymapSent {
 public:
  KeymapSent() {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap) {
      text_ = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
      shift_ = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
      alt_ = 1u << xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_ALT);
      xkb_keymap_unref(keymap);
    }
    xkb_context_unref(context);
  }
  ~KeymapSent() { std::free(text_); }
  KeymapSent(const KeymapSent&) = delete;
  KeymapSent& operator=(const KeymapSent&) = delete;

  bool made() const { return text_ != nullptr; }
  std::uint32_t shift() const { return shift_; }
  std::uint32_t alt() const { return alt_; }

  // Hands the keymap to the keyboard in a descriptor, with its terminating NUL.
  void SendTo(Keyboard& keyboard) const {
    const std::size_t size = std::strlen(text_) + 1;
    const int descriptor = memfd_create("keymap", MFD_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(write(descriptor, text_, size), static_cast<ssize_t>(size));
    keyboard.UseKeymap(descriptor, static_cast<std::uint32_t>(size));
  }

 private:
  char* text_ = nullptr;
  std::uint32_t shift_ = 0;
  std::uint32_t alt_ = 0;
};

TEST(WaylandKeyboard, KeysBecomeTheVirtualKeysOfTheSymbolsOnThem) {
  const KeymapSent keymap;
  ASSERT_TRUE(keymap.made()) << "no US keymap from the system's keyboard data";
  struct Case {
    const char* name;
    std::uint32_t key;
    bool pressed;
    std::uint32_t modifiers;  // depressed, as the compositor says before the key
    std::optional<UINT> virtualKey;
    bool altHeld;
  };
  const Case cases[] = {
      {"Escape", KeyEscape, true, 0, VK_ESCAPE, false},
      {"Enter", KeyEnter, true, 0, VK_RETURN, false},
      {"Enter released", KeyEnter, false, 0, VK_RETURN, false},
      {"a letter: its capital", KeyA, true, 0, static_cast<UINT>('A'), false},
      {"with Shift, the same key", Key1, true, keymap.shift(), static_cast<UINT>('1'), false},
      {"Alt itself", KeyLeftAlt, true, 0, VK_MENU, false},
      {"F4 with Alt held: Alt+F4", KeyF4, true, keymap.alt(), VK_F4, true},
      {"F4 alone", KeyF4, true, 0, VK_F4, false},
      {"a key the program has no use for", KeyCapsLock, true, 0, std::nullopt, false},
  };
  for (const Case& c : cases) {
    Keyboard keyboard;
    keymap.SendTo(keyboard);
    keyboard.UpdateModifiers(c.modifiers, 0, 0, 0);
    const std::optional<NativeEvent> event = keyboard.Translate(c.key, c.pressed);
    ASSERT_EQ(event.has_value(), c.virtualKey.has_value()) << c.name;
    if (!event) continue;
    EXPECT_EQ(event->kind, c.pressed ? NativeEventKind::KeyPressed : NativeEventKind::KeyReleased)
        << c.name;
    EXPECT_EQ(event->virtualKey, *c.virtualKey) << c.name;
    EXPECT_EQ(event->altHeld, c.altHeld) << c.name;
  }
}

TEST(WaylandKeyboard, WithoutAKeymapNoKeyIsTaken) {
  Keyboard keyboard;
  EXPECT_FALSE(keyboard.Translate(KeyEscape, true));
  // A keymap that cannot be read leaves none.
  const int descriptor = memfd_create("keymap", MFD_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(write(descriptor, "not a keymap", 13), 13);
  keyboard.UseKeymap(descriptor, 13);
  EXPECT_FALSE(keyboard.Translate(KeyEscape, true));
}

}  // namespace

#endif

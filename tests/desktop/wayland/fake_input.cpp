/*
 * Types keys over a Wayland connection opened for one call and closed at its end. The registry
 * listener fills a Globals on the caller's stack during the first roundtrip, and the strokes then
 * go through the object bound there, each waiting for the compositor before the next.
 */
#include "fake_input.h"

#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "fake-input-client-protocol.h"

namespace {

struct Globals {
  org_kde_kwin_fake_input* fakeInput = nullptr;
};

void Announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version) {
  auto* globals = static_cast<Globals*>(data);
  // Keys came to the protocol in its version 4.
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    // Bound at 4 even if more is offered: a compositor announcing 5 still gives a version 4
    // object.
    globals->fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
  }
}

// Does nothing, but libwayland aborts if an event arrives for an empty listener slot.
void Withdrawn(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener RegistryListener{Announced, Withdrawn};

}  // namespace

bool TypeThroughFakeInput(const std::string& socketPath, const std::vector<KeyStroke>& strokes,
                          std::string* why) {
  wl_display* display = wl_display_connect(socketPath.c_str());
  if (!display) {
    *why = "cannot connect to " + socketPath;
    return false;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &RegistryListener, &globals);
  // Waits until the registry's first announcements have been handled; before that fakeInput is
  // null whatever the compositor offers.
  wl_display_roundtrip(display);
  bool typed = false;
  if (!globals.fakeInput) {
    *why = "the compositor offers no org_kde_kwin_fake_input of version 4";
  } else {
    org_kde_kwin_fake_input_authenticate(globals.fakeInput, "quorvantel window tests",
                                         "typing into the window under test");
    // Shows that the connection holds, not that kwin granted the request; with no strokes this
    // alone decides the result.
    typed = wl_display_roundtrip(display) >= 0;
    for (const KeyStroke& stroke : strokes) {
      if (!typed) break;
      org_kde_kwin_fake_input_keyboard_key(
          globals.fakeInput, stroke.code,
          stroke.pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
      // Sends the stroke and waits until the compositor has handled it. Alt+F4, four strokes, thus
      // takes four roundtrips and at least 120 ms.
      typed = wl_display_roundtrip(display) >= 0;
      // A moment between strokes, as a hand leaves one.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    if (!typed) *why = "the connection to the compositor failed while typing";
    org_kde_kwin_fake_input_destroy(globals.fakeInput);
  }
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return typed;
}

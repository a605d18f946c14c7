// Keys typed into kwin through its fake-input protocol (org_kde_kwin_fake_input), which
// kwin lets any client use when it runs with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1: they
// reach the focused window as a keyboard's would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A key, by its Linux input code, pressed (true) or released.
struct KeyStroke {
  std::uint32_t code;
  bool pressed;
};

// Connects to the compositor at the socket path, sends the strokes one by one, and
// disconnects; false, with the reason, if that could not be done.
bool TypeThroughFakeInput(const std::string& socketPath, const std::vector<KeyStroke>& strokes,
                          std::string* why);

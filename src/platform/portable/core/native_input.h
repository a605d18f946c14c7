// The display's events turned into the platform's messages (native_input.cpp tells how).
#pragma once

namespace platform::core {

// Fetches what the display has sent and turns it into messages and repaint marks.
void PumpNativeEvents();

}  // namespace platform::core

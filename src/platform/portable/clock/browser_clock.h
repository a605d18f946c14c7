// What the browser build's real clock (browser_clock.cpp) tells beyond every clock's
// interface.
#pragma once

#include <cstdint>

namespace platform {

// The last time the real clock's NowNs() read, in its nanoseconds: the moment of the
// program's last look at the time. The platform looks at it when it takes a tick (the
// tick's next period counts from that reading) and not again until the tick has presented
// its frame, so for the present of a tick this is the moment the tick was taken.
std::int64_t LastBrowserClockReadingNs();

}  // namespace platform

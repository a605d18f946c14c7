#include "platform/clock/clock.h"
#include "platform/windowing.h"

void Sleep(DWORD milliseconds) {
  platform::CurrentClock().SleepMs(milliseconds);
}

// The message queue's order and its timers, on a bare window of the message core.
#include <gtest/gtest.h>

#include <vector>

#include "memory_display_fixture.h"
#include "platform/api/windowing.h"
#include "platform/portable/core/window_table.h"

namespace {

class MessageQueue : public MemoryDisplayTest {
 public:
  MessageQueue() {
    platform::core::WindowRequest request;
    request.proc = DefWindowProcA;
    window = platform::core::AddWindow(std::move(request));
  }

  // Every message waiting now, taken one by one (repaints are dispatched, so they end).
  std::vector<UINT> Drain() {
    std::vector<UINT> taken;
    MSG message;
    while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
      taken.push_back(message.message);
      DispatchMessageA(&message);
    }
    return taken;
  }

  HWND window = 0;
};

TEST_F(MessageQueue, PostedInOrderThenRepaintsThenTicks) {
  SetTimer(window, 7, 20, nullptr);
  ShowWindow(window, SW_SHOW);  // marks it for repainting
  clock.Advance(20);
  PostMessageA(window, WM_USER + 1, 0, 0);
  PostMessageA(window, WM_USER + 2, 0, 0);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageQueue, TicksThatFallDueWhileBusyMergeIntoOne) {
  SetTimer(window, 7, 20, nullptr);
  clock.Advance(500);  // 25 periods
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_TIMER}));
  // The next period counts from the tick that was taken.
  clock.Advance(19);
  EXPECT_TRUE(Drain().empty());
  clock.Advance(1);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_TIMER}));
}

TEST_F(MessageQueue, KilledOrDestroyedTimersStopTicking) {
  SetTimer(window, 7, 20, nullptr);
  SetTimer(window, 8, 20, nullptr);
  KillTimer(window, 7);
  clock.Advance(20);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, 8u);
  clock.Advance(20);
  DestroyWindow(window);
  EXPECT_FALSE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(SetTimer(window, 9, 20, nullptr), 0u);
}

}  // namespace

// Faults the message-core fuzzer found in the window table, the queue and the dialog
// toolkit, each on the smallest set-up that shows it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "memory_display_fixture.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/windowing.h"
#include "platform/portable/core/window_table.h"
#include "platform/portable/dialog/dialog_state.h"

namespace {

// What the handlers do with the messages they are given; set by each test.
std::function<void(HWND, UINT)> react;

LRESULT ReactingHandler(HWND window, UINT message, WPARAM, LPARAM) {
  if (react) react(window, message);
  return 0;
}

class MessageCoreRegression : public MemoryDisplayTest {
 public:
  ~MessageCoreRegression() override { react = nullptr; }

  // A dialog whose handler is attached as the modal run attaches it.
  static HWND NewDialog() {
    const HWND dialog = CreateDialogWindow(0, "regression", 0, 0, 32, 32, WS_SYSMENU, 0);
    platform::dialog::FindDialog(dialog)->handler = ReactingHandler;
    return dialog;
  }

  // A window of the table whose parent is no longer a window.
  static bool AnyOrphan() {
    return platform::core::FindFirstWindow([](const platform::core::WindowRecord& record) {
             return record.parent != 0 && !IsWindow(record.parent);
           }) != nullptr;
  }
};

// A dialog gathers the children it destroys after its WM_DESTROY; a control added to it
// later, while one of its controls is destroyed or in its own WM_NCDESTROY, used to
// outlive it.
TEST_F(MessageCoreRegression, ADialogOnItsWayOutTakesNoNewControls) {
  struct Case {
    const char* name;
    bool controlActs;  // else the dialog's handler acts
    UINT message;
  };
  for (const Case& c : {Case{"while a control is destroyed", true, WM_DESTROY},
                        Case{"in the dialog's WM_NCDESTROY", false, WM_NCDESTROY}}) {
    SCOPED_TRACE(c.name);
    const HWND dialog = NewDialog();
    const HWND control = AddDrawingSurface(dialog, 1, "", 0, 0, 8, 8, 0, 0, ReactingHandler);
    ASSERT_NE(control, 0u);
    HWND added = 0;
    react = [&](HWND window, UINT message) {
      if (window == (c.controlActs ? control : dialog) && message == c.message && !added) {
        added = AddDrawingSurface(dialog, 2, "", 0, 0, 8, 8, 0, 0, nullptr);
      }
    };
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(added));
    EXPECT_FALSE(AnyOrphan());
  }
}

// The modal run's direct WM_SIZE used to reach a handler that had ended its window in
// WM_INITDIALOG.
TEST_F(MessageCoreRegression, AWindowEndedInItsInitialisationIsToldNothingMore) {
  const HWND dialog = CreateDialogWindow(0, "regression", 0, 0, 32, 32, WS_SYSMENU, 0);
  std::vector<UINT> afterEnd;
  react = [&](HWND window, UINT message) {
    if (message == WM_INITDIALOG) {
      DestroyWindow(window);
    } else if (!IsWindow(window)) {
      afterEnd.push_back(message);
    }
  };
  RunDialogModal(dialog, ReactingHandler, nullptr);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(afterEnd.empty());
}

// A timer set by the handler while its window was being destroyed used to outlive it.
TEST_F(MessageCoreRegression, TimersSetDuringDestructionGoWithTheWindow) {
  for (UINT setOn : {WM_DESTROY, WM_NCDESTROY}) {
    SCOPED_TRACE(setOn == WM_DESTROY ? "WM_DESTROY" : "WM_NCDESTROY");
    const HWND dialog = NewDialog();
    react = [&](HWND window, UINT message) {
      if (message == setOn) SetTimer(window, 5, 20, nullptr);
    };
    DestroyWindow(dialog);
    EXPECT_FALSE(KillTimer(dialog, 5));
  }
}

// A WM_NCDESTROY sent or posted to a live dialog used to make the toolkit forget it: its
// surfaces were gone and it could no longer be ended.
TEST_F(MessageCoreRegression, AStrayNcDestroyMessageLeavesTheDialogWorking) {
  const HWND dialog = NewDialog();
  ASSERT_NE(AddDrawingSurface(dialog, 1, "", 0, 0, 8, 8, 0, 0, nullptr), 0u);
  SendMessageA(dialog, WM_NCDESTROY, 0, 0);
  PostMessageA(dialog, WM_NCDESTROY, 0, 0);
  MSG message;
  while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  EXPECT_NE(platform::dialog::FindSurface(dialog, 1), nullptr);
  EXPECT_TRUE(EndDialogWindow(dialog, 0));
  EXPECT_FALSE(IsWindow(dialog));
}

// Ending a dialog sends it WM_CLOSE; a handler that ends its dialog on WM_CLOSE used to
// start the ending again inside itself, without end.
TEST_F(MessageCoreRegression, EndingADialogFromItsCloseEndsItOnce) {
  const HWND dialog = NewDialog();
  int closes = 0;
  react = [&](HWND window, UINT message) {
    if (message == WM_CLOSE && ++closes < 100) EndDialogWindow(window, 3);
  };
  int result = 0;
  platform::dialog::FindDialog(dialog)->result = &result;
  EXPECT_TRUE(EndDialogWindow(dialog, 7));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(result, 7);  // the ending that was asked for first
}

}  // namespace

/*
 * Turns one operation number and a block of parameter bytes into calls on the windowing, dialog
 * and drawing interfaces. RunOperation chooses the operation, the Pick helpers decode the bytes
 * into handles, messages, periods and coordinates, and some operations check what the call reports
 * against what was known before it. The operations share `world`, which holds the windows made so
 * far, the timers believed to be set, the modal runs in progress, the clock and the display.
 * Windows and timers must be recorded there as they are made, because later picks and checks read
 * those records. A call may run a handler that starts further operations, so state read before a
 * call can be stale after it.
 */
#include "operations.h"

#include <cstdio>
#include <iterator>
#include <limits>
#include <map>

#include "fuzz_check.h"
#include "fuzz_handler.h"
#include "platform/api/dialog_toolkit.h"
#include "platform/api/drawing_surface.h"
#include "platform/api/windowing.h"
#include "platform/portable/core/window_table.h"
#include "platform/portable/dialog/dialog_state.h"

namespace fuzz {
namespace {

// Modal runs nest no deeper than this.
constexpr std::size_t MaxModalRuns = 3;
// No run makes more windows than this.
constexpr std::size_t MaxWindows = 24;

// Low byte first: bytes 34 12 (hex) give 0x1234. The byte after `at` must also lie within the
// parameters.
std::uint16_t U16(const Params& p, int at) {
  return static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
}

std::uint32_t U32(const Params& p, int at) {
  // The upper half is widened before the shift, as a 16-bit value would be promoted to signed int
  // and could reach its sign bit. Bytes 78 56 34 12 give 0x12345678.
  return static_cast<std::uint32_t>(U16(p, at)) |
         (static_cast<std::uint32_t>(U16(p, at + 2)) << 16);
}

// The handle remembered last, which may have been destroyed since; 0 before the first one.
HWND NewestWindow() {
  return world.windows.empty() ? 0 : world.windows.back();
}

// A window for an operation: the handler's own, its parent or top-level window, one made
// before (live or destroyed), or a handle that names no window.
HWND PickWindow(std::uint8_t selector, HWND self) {
  // Selectors 0 to 6 are special cases and the rest index the windows made. With three windows,
  // selector 12 gives (12 - 7) % 3 = 2, the third.
  switch (selector) {
    case 0:
      return self ? self : NewestWindow();
    case 1:
      return GetParent(self);
    case 2: {
      const platform::core::WindowRecord* top = platform::core::TopLevelOf(self);
      return top ? top->handle : 0;
    }
    case 3:
      return 0;
    case 4:
      return NewestWindow() + 1;  // not made yet, perhaps never
    case 5:
      return 0xFFFFFFFFu;
    case 6:
      return world.modalRuns.empty() ? NewestWindow() : world.modalRuns.back().first;
    default:
      // Without this return the remainder below would divide by zero.
      if (world.windows.empty()) return 0;
      return world.windows[(selector - 7) % world.windows.size()];
  }
}

UINT_PTR PickTimerId(std::uint8_t selector) {
  // The set is small so that starting and stopping often meet on the same id. 0x10001 differs from
  // 1 only above the low 16 bits.
  constexpr UINT_PTR ids[] = {0, 1, 2, 3, 7, 0x10001};
  return ids[selector % std::size(ids)];
}

UINT PickPeriod(std::uint8_t selector, std::uint16_t raw) {
  constexpr UINT periods[] = {0, 1, 9, 10, 16, 20, 33, 100, 500, 1000, 60000};
  // Selectors below 22 go twice round the eleven periods, so 13 gives index 2, a period of 9;
  // higher ones take the raw 16-bit value.
  if (selector < 2 * std::size(periods)) return periods[selector % std::size(periods)];
  return raw;
}

UINT PickMessage(std::uint8_t selector, std::uint16_t raw) {
  constexpr UINT messages[] = {
      WM_NULL,        WM_DESTROY,  WM_SIZE,       WM_ACTIVATE, WM_PAINT,      WM_CLOSE,
      WM_SHOWWINDOW,  WM_DRAWITEM, WM_NCDESTROY,  WM_KEYDOWN,  WM_KEYUP,      WM_CHAR,
      WM_SYSKEYDOWN,  WM_SYSKEYUP, WM_INITDIALOG, WM_COMMAND,  WM_SYSCOMMAND, WM_TIMER,
      WM_CTLCOLORDLG, WM_USER,     WM_USER + 1};
  // The 21 listed messages cover selectors below 63, so 45 gives index 3, WM_ACTIVATE. Other
  // selectors pass on any 16-bit number, known or not.
  if (selector < 3 * std::size(messages)) return messages[selector % std::size(messages)];
  return raw;
}

WPARAM PickWParam(std::uint8_t selector, std::uint32_t raw, HWND self) {
  // The remainder picks the kind of value and the upper four bits fill in its detail: 0x31 is 49,
  // remainder 1, so it gives IDCANCEL with notification code 3.
  switch (selector % 12) {
    case 0:
      return 0;
    case 1:
      return MAKEWPARAM(IDCANCEL, selector >> 4);
    case 2:
      return IDOK;
    case 3:
      // Fills the low four bits, which a receiver has to mask off before it compares with
      // SC_CLOSE.
      return SC_CLOSE | (selector >> 4);
    case 4:
      return VK_ESCAPE;
    case 5:
      return VK_RETURN;
    case 6:
      return VK_F4;
    case 7:
      return PickTimerId(selector >> 4);
    case 8:
      return PickWindow(selector >> 4, self);
    default:
      return raw;
  }
}

LPARAM PickLParam(std::uint8_t selector, std::uint32_t raw, HWND self) {
  switch (selector % 6) {
    case 0:
      return 0;
    case 1:
      return KF_ALTDOWN_BIT;
    case 2:
      return static_cast<LPARAM>(PickWindow(selector >> 3, self));  // a control, for WM_DRAWITEM
    default:
      return static_cast<LPARAM>(raw);
  }
}

// A message as the fuzzer sends or posts it; its WM_TIMER are never taken for ticks.
MSG PickMessageToSend(const Params& p, HWND self) {
  MSG message{};
  message.hwnd = PickWindow(p[0], self);
  message.message = PickMessage(p[1], U16(p, 2));
  message.wParam = PickWParam(p[4], U32(p, 5), self);
  // Both parameters draw on the same four bytes; the exclusive-or keeps their raw values from
  // being equal.
  message.lParam = PickLParam(p[9], U32(p, 5) ^ 0x5A5A5A5Au, self);
  // IsTick is given lParam as well as the message number, so a nonzero value here is what sets
  // such a message apart from a real tick.
  if (IsPlatformOnly(message.message) && message.lParam == 0) message.lParam = 1;
  return message;
}

float PickCoordinate(std::uint8_t selector, std::uint8_t raw) {
  switch (selector % 16) {
    case 0:
      return std::numeric_limits<float>::quiet_NaN();
    case 1:
      return std::numeric_limits<float>::infinity();
    case 2:
      return -1e30f;
    case 3:
      return 1e9f;
    default:
      // Ordinary coordinates run from -64 to 191.75 in quarters, so exact halves occur and
      // exercise the rounding. Selector 0x84 with raw 100 gives 36 + 2 * 0.25 = 36.5.
      return static_cast<float>(static_cast<int>(raw) - 64) + (selector >> 6) * 0.25f;
  }
}

void Remember(HWND window, bool dialog) {
  // A failed creation returns 0 and leaves no trace in the records.
  if (window == 0) return;
  world.windows.push_back(window);
  if (dialog) world.dialogs.insert(window);
}

void RememberTimer(HWND window, UINT_PTR id, UINT period) {
  // Periods under 10 ms are recorded as 10, so 1 and 9 become 10 while 16 stays. Setting the same
  // window and id again replaces both the period and the start time.
  const std::int64_t effective = period < 10 ? 10 : period;
  world.timers[{window, id}] = TimerRecord{effective, world.clock->NowMs()};
}

void CreateDialog(const Params& p) {
  if (world.windows.size() >= MaxWindows) return;
  const bool centred = (p[0] & 1) != 0;
  // The signed 16-bit cast allows positions left of or above the origin: bytes FF FF give -1.
  const int x = centred ? -1 : static_cast<std::int16_t>(U16(p, 1));
  const int y = centred ? -1 : static_cast<std::int16_t>(U16(p, 3));
  const int width = p[5] % 40;  // 0: a failure to make
  const int height = p[6] % 40;
  const DWORD style = (p[7] & 1 ? WS_SYSMENU : 0) | (p[7] & 2 ? WS_VISIBLE : 0);
  Remember(CreateDialogWindow(0, "fuzz", x, y, width, height, style, 0), true);
}

void AddSurface(const Params& p, HWND self) {
  if (world.windows.size() >= MaxWindows) return;
  const HWND dialog = PickWindow(p[0], self);
  // Draw picks control ids from the same four values, so it can find these surfaces; several may
  // share one id.
  const int id = p[1] % 4;
  // From -8 to 39, so a surface can stick out of its dialog or lie wholly outside it.
  const int x = static_cast<int>(p[2] % 48) - 8;
  const int y = static_cast<int>(p[3] % 48) - 8;
  const int width = p[4] % 40;
  const int height = p[5] % 40;
  const DWORD style = p[6] % 3 == 0 ? 0 : (p[6] % 3 == 1 ? WS_CHILD : WS_CHILD | WS_VISIBLE);
  const DLGPROC handler = (p[7] & 1) ? FuzzDialogProc : nullptr;
  Remember(AddDrawingSurface(dialog, id, "", x, y, width, height, style, 0, handler), false);
}

void AddBareWindow(const Params& p, HWND self) {
  if (world.windows.size() >= MaxWindows) return;
  platform::core::WindowRequest request;
  request.parent = (p[0] & 1) ? PickWindow(p[1], self) : 0;
  // A parent of 0 goes on, but a handle that names no window stops here instead of reaching the
  // core. AddSurface, by contrast, passes on whatever it picked.
  if (request.parent != 0 && !IsWindow(request.parent)) return;
  request.proc = FuzzWindowProc;
  request.style = (p[2] & 1) ? WS_CHILD | WS_VISIBLE : WS_CHILD;
  request.controlId = p[3] % 4;
  request.rect = RECT{0, 0, p[4] % 40, p[5] % 40};
  Remember(platform::core::AddWindow(std::move(request)), false);
}

void AttachHandler(const Params& p, HWND self) {
  const HWND dialog = PickWindow(p[0], self);
  auto* state = platform::dialog::FindDialog(dialog);
  if (!state) return;
  // Written straight into the dialog's state, so attaching delivers no WM_INITDIALOG, unlike
  // RunDialogModal.
  state->handler = (p[1] & 1) ? FuzzDialogProc : nullptr;
  // A handler attached to a dialog on its way out comes after its WM_DESTROY.
  const platform::core::WindowRecord* record = platform::core::FindWindowRecord(dialog);
  // RunModal refuses a window that still exists but is in this set.
  if (record && record->destroying) world.destroyed.insert(dialog);
}

void Post(const Params& p, HWND self) {
  const MSG m = PickMessageToSend(p, self);
  const bool exists = IsWindow(m.hwnd);
  FUZZ_CHECK(PostMessageA(m.hwnd, m.message, m.wParam, m.lParam) == (exists ? TRUE : FALSE),
             "posting succeeds exactly for windows that exist");
}

void Send(const Params& p, HWND self) {
  const MSG m = PickMessageToSend(p, self);
  // The handler runs before this returns and may start operations of its own, even destroy the
  // window, so nothing is checked afterwards.
  SendMessageA(m.hwnd, m.message, m.wParam, m.lParam);
}

void StartTimer(const Params& p, HWND self) {
  const HWND window = PickWindow(p[0], self);
  const UINT_PTR id = PickTimerId(p[1]);
  const UINT period = PickPeriod(p[2], U16(p, 3));
  const TIMERPROC callback = (p[5] & 3) == 0 ? FuzzTimerProc : nullptr;
  const bool exists = IsWindow(window);
  const UINT_PTR result = SetTimer(window, id, period, callback);
  // This holds for id 0 too: the result must be nonzero whenever the window exists.
  FUZZ_CHECK((result != 0) == exists, "a timer is set exactly on windows that exist");
  if (result != 0) RememberTimer(window, id, period);
}

void StopTimer(const Params& p, HWND self) {
  const HWND window = PickWindow(p[0], self);
  const UINT_PTR id = PickTimerId(p[1]);
  const platform::core::WindowRecord* record = platform::core::FindWindowRecord(window);
  // Destroying a window kills its timers, whether or not its handler sees WM_DESTROY.
  const bool set = record && !record->destroying && world.timers.contains({window, id});
  const BOOL killed = KillTimer(window, id);
  if (set) FUZZ_CHECK(killed, "a timer that is set can be killed");
  world.timers.erase({window, id});
}

void AdvanceClock(const Params& p) {
  // Either a long jump of up to 199999 ms or a short step of 0 to 39 ms.
  const std::int64_t step = (p[0] & 1) ? U32(p, 1) % 200000 : p[1] % 40;
  world.clock->Advance(step);
}

// A peek filter: every message, those of one window, or a range of message numbers.
struct Filter {
  HWND window = 0;
  UINT first = 0;
  UINT last = 0;
};

Filter PickFilter(const Params& p, HWND self) {
  Filter filter;
  // PickWindow may give 0 here, which filters by no window, just as when the bit is clear.
  if (p[1] & 1) filter.window = PickWindow(p[2], self);
  switch ((p[1] >> 1) % 6) {
    case 0:
      break;
    case 1:
      filter.first = filter.last = WM_TIMER;
      break;
    case 2:
      filter.first = filter.last = WM_PAINT;
      break;
    case 3:
      filter.first = WM_KEYDOWN;
      filter.last = WM_SYSKEYUP;
      break;
    case 4:
      filter.first = WM_USER;
      filter.last = 0xFFFF;
      break;
    default:
      // The two ends are picked independently, so the range may be empty or reversed.
      filter.first = PickMessage(p[3], U16(p, 4));
      filter.last = PickMessage(p[6], U16(p, 7));
      break;
  }
  return filter;
}

// As the modal loop does with a message it has taken.
void Dispatch(MSG& message, HWND dialog) {
  // A message the dialog handling has taken must go no further, or one Escape could act twice.
  if (!IsDialogMessageA(dialog, &message)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void Poll(const Params& p, HWND self) {
  const bool remove = (p[0] & 1) != 0;
  const Filter filter = PickFilter(p, self);
  const HWND dialog = PickWindow(p[9], self);
  const int count = 1 + p[10] % 16;
  MSG message;
  for (int i = 0; i < count; ++i) {
    if (!PeekMessageA(&message, filter.window, filter.first, filter.last,
                      remove ? PM_REMOVE : PM_NOREMOVE)) {
      break;
    }
    // The check precedes Dispatch because the handler may stop or restart the very timer that
    // ticked. Without removal the message stays queued, so later rounds may see it again, and it
    // is not dispatched.
    if (IsTick(message.message, message.lParam)) CheckPeekedTick(message);
    if (remove) Dispatch(message, dialog);
  }
}

// Lets many periods pass without taking a message, then takes everything: however many
// periods passed, each timer gives at most one tick.
void AdvanceAndDrain(const Params& p, HWND self) {
  // Between 2 and 65 periods pass at once: p[0] = 3 with a period of 100 advances 5 * 100 = 500
  // ms. The product is formed in 64 bits.
  world.clock->Advance(static_cast<std::int64_t>(p[0] % 64 + 2) * PickPeriod(p[1], U16(p, 2)));
  const HWND dialog = PickWindow(p[4], self);
  const std::int64_t startedAt = world.clock->NowMs();
  std::map<std::pair<HWND, UINT_PTR>, int> ticks;
  MSG message;
  // The limit ends the loop even when handlers keep posting new messages.
  for (int i = 0; i < 400 && PeekMessageA(&message, 0, 0, 0, PM_REMOVE); ++i) {
    if (IsTick(message.message, message.lParam)) {
      CheckPeekedTick(message);
      const int taken = ++ticks[{message.hwnd, message.wParam}];
      // A handler may itself advance the clock, after which a second tick is legitimate, so the
      // rule is checked only while the time stands still.
      if (world.clock->NowMs() == startedAt) {
        FUZZ_CHECK(taken <= 1, "a timer gives more than one tick for periods that passed unseen");
      }
    }
    Dispatch(message, dialog);
  }
}

void NativeInput(const Params& p) {
  constexpr UINT keys[] = {VK_ESCAPE, VK_RETURN, VK_F4, VK_SPACE, VK_MENU, VK_SHIFT, 'A'};
  switch (p[0] % 4) {
    case 0:
    case 1:
      world.display->PressKey(keys[p[1] % std::size(keys)], (p[2] & 1) != 0);
      break;
    case 2:
      world.display->RequestClose();
      break;
    default:
      world.display->Expose();
      break;
  }
}

void Paint(const Params& p, HWND self) {
  const HWND window = PickWindow(p[0], self);
  // Invalidating comes first so that, with both bits set, UpdateWindow has something to paint.
  if (p[1] & 1) InvalidateRect(window, nullptr, FALSE);
  if (p[1] & 2) UpdateWindow(window);
}

void Show(const Params& p, HWND self) {
  ShowWindow(PickWindow(p[0], self), (p[1] & 1) ? SW_SHOW : SW_HIDE);
}

void Draw(const Params& p, HWND self) {
  // When the bit is clear, drawing goes to whatever surface an earlier operation selected, or
  // nowhere if there is none.
  if (p[0] & 1) AttachSurface(PickWindow(p[1], self), p[2] % 4, (p[3] & 1) != 0);
  const float x1 = PickCoordinate(p[4], p[5]);
  const float y1 = PickCoordinate(p[6], p[7]);
  const float x2 = PickCoordinate(p[8], p[9]);
  const float y2 = PickCoordinate(p[10], p[11]);
  const COLORREF colour = RGB(p[5], p[7], p[9]);
  switch ((p[0] >> 1) % 5) {
    case 0:
      ClearSurface(colour);
      break;
    case 1:
      // Uses the same bytes as x1, so the width can be negative, infinite or not a number.
      SetPenWidth(PickCoordinate(p[4], p[5]));
      break;
    case 2:
      // The fill is the inverted outline colour, masked to keep the top byte 0: 0x302010 becomes
      // 0xCFDFEF.
      DrawBox(x1, y1, x2, y2, colour, ~colour & 0xFFFFFF);
      break;
    case 3:
      DrawPie(x1, y1, x2, y2, x1 / 7, y2 / 5, colour, ~colour & 0xFFFFFF);
      break;
    default:
      PresentSurface();
      break;
  }
}

// The modal run, driven to its end: once the input is used up, the sleep of its loop ends
// the dialog (see the fuzzer's sleep hook).
void RunModal(const Params& p, HWND self) {
  // No run starts from inside a handler; runs nest only through operations made while an outer run
  // sleeps.
  if (world.handlerDepth > 0 || world.modalRuns.size() >= MaxModalRuns) return;
  const HWND dialog = PickWindow(p[0], self);
  // Running it would deliver WM_INITDIALOG to a handler whose window is already marked as
  // destroyed.
  if (IsWindow(dialog) && world.destroyed.contains(dialog)) return;
  // Has to be asked before the run, since the dialog is gone afterwards. The final check applies
  // only to real dialogs.
  const bool isDialog = platform::dialog::FindDialog(dialog) != nullptr;
  int result = -7;
  // Pushed before the run so that operations nested in it can find the innermost dialog, and
  // popped once it returns.
  world.modalRuns.push_back({dialog, world.operationDepth});
  world.directCallsWithoutWindow = !IsWindow(dialog);
  RunDialogModal(dialog, FuzzDialogProc, (p[1] & 1) ? &result : nullptr);
  world.directCallsWithoutWindow = false;
  world.modalRuns.pop_back();
  if (isDialog) FUZZ_CHECK(!IsWindow(dialog), "the modal run ends while its window exists");
}

void CheckDialogMessage(const Params& p, HWND self) {
  MSG message{};
  message.hwnd = PickWindow(p[1], self);
  // With both low bits of p[2] set this is Escape going down. The message skips the queue, and its
  // window is picked separately from the dialog, so the two need not belong together.
  message.message = (p[2] & 1) ? WM_KEYDOWN : PickMessage(p[3], U16(p, 4));
  message.wParam = (p[2] & 2) ? VK_ESCAPE : PickWParam(p[6], U32(p, 7), self);
  IsDialogMessageA(PickWindow(p[0], self), &message);
}

void ChangeFailures(const Params& p) {
  // An even p[0] leaves an earlier request for a window failure as it was, whereas image failures
  // are switched on or off every time.
  if (p[0] & 1) world.display->FailNextWindow("the fuzzer refuses this window");
  world.display->FailImages((p[1] & 1) != 0);
}

}  // namespace

bool RunOperation(int kind, const Params& p, HWND self) {
  // Counts nested operations; RunModal stores the value with its run. The operations return to
  // this function even when they give up early, so the decrement at the end always matches.
  ++world.operationDepth;
  if (Tracing()) {
    // Printed before the operation runs, so a crash leaves its line as the last one. Two spaces
    // per handler level show the nesting.
    std::fprintf(stderr, "%*sop %d self %#x params", 2 * world.handlerDepth, "",
                 kind % OperationCount, self);
    for (std::uint8_t byte : p) std::fprintf(stderr, " %02x", byte);
    std::fprintf(stderr, "\n");
  }
  bool handled = false;
  switch (kind % OperationCount) {
    case 0:
      CreateDialog(p);
      break;
    case 1:
      AddSurface(p, self);
      break;
    case 2:
      AttachHandler(p, self);
      break;
    case 3:
      Show(p, self);
      break;
    case 4:
      Post(p, self);
      break;
    case 5:
      Send(p, self);
      break;
    case 6:
      StartTimer(p, self);
      break;
    case 7:
      StopTimer(p, self);
      break;
    case 8:
      AdvanceClock(p);
      break;
    case 9:
      Poll(p, self);
      break;
    case 10:
      AdvanceAndDrain(p, self);
      break;
    case 11:
      NativeInput(p);
      break;
    case 12:
      DestroyWindow(PickWindow(p[0], self));
      break;
    case 13:
      EndDialogWindow(PickWindow(p[0], self), static_cast<int>(U32(p, 1)));
      break;
    case 14:
      Paint(p, self);
      break;
    case 15:
      Draw(p, self);
      break;
    case 16:
      RunModal(p, self);
      break;
    case 17:
      AddBareWindow(p, self);
      break;
    case 18:
      CheckDialogMessage(p, self);
      break;
    case 19:
      ChangeFailures(p);
      break;
    case 20:
      Sleep(p[0] % 64);
      break;
    default:
      handled = true;  // the handler reports the message as handled
      break;
  }
  --world.operationDepth;
  return handled;
}

}  // namespace fuzz

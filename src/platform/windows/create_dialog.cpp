// Making a dialog window on Windows: the dialog manager creates it, hidden, from a
// template built in memory; then its outer size is set from the frame and caption that
// the platform gave it, so that the client area has the asked-for size in logical pixels
// (k times as many device pixels at the window's scale k), and it is centred on the work
// area.
#include <string>
#include <vector>

#include "platform/api/dialog_toolkit.h"
#include "platform/toolkit/dialog_placement.h"
#include "platform/windows/dialog_state.h"
#include "platform/windows/display_scale.h"
#include "platform/windows/dpi_change.h"
#include "platform/windows/window_icon.h"

namespace platform {
namespace {

std::string lastCreationError;

constexpr WORD DialogFontPoints = 8;
constexpr const char* DialogFont = "MS Sans Serif";

void AppendText(std::vector<WORD>& words, const char* text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::vector<wchar_t> wide(length > 0 ? length : 1, L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  words.insert(words.end(), wide.begin(), wide.end());  // with its terminating 0
}

void AppendLow(std::vector<WORD>& words, DWORD value) {
  words.push_back(LOWORD(value));
  words.push_back(HIWORD(value));
}

// A template with no menu, the dialog class, the caption and the font, and no controls.
// Its size in dialog units is of no account: the window is sized in pixels afterwards.
std::vector<WORD> DialogTemplate(const char* caption, DWORD style, DWORD extendedStyle) {
  std::vector<WORD> words;
  AppendLow(words, style);
  AppendLow(words, extendedStyle);
  words.insert(words.end(), {0 /* controls */, 0, 0, 0, 0 /* x, y, cx, cy */});
  words.insert(words.end(), {0 /* no menu */, 0 /* the dialog class */});
  AppendText(words, caption);
  words.push_back(DialogFontPoints);
  AppendText(words, DialogFont);
  return words;
}

std::string LastErrorText(const char* what) {
  const DWORD code = GetLastError();
  char text[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string message = std::string(what) + " (error " + std::to_string(code) + ")";
  if (text[0]) message += ": " + std::string(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

}  // namespace

const std::string& LastWindowCreationError() {
  return lastCreationError;
}

}  // namespace platform

HWND CreateDialogWindow(HWND owner, const char* caption, int x, int y, int width, int height,
                        DWORD style, DWORD extendedStyle) {
  using namespace platform;
  lastCreationError.clear();
  if (width < 1 || height < 1) {
    lastCreationError = "a window needs a client area of at least one pixel";
    return nullptr;
  }
  const std::vector<WORD> words = DialogTemplate(
      caption ? caption : "", (style | toolkit::DialogTemplateStyle) & ~WS_VISIBLE, extendedStyle);
  const HWND window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                                 reinterpret_cast<const DLGTEMPLATE*>(words.data()),
                                                 owner, windows::ToolkitDialogProc, 0);
  if (!window) {
    lastCreationError = LastErrorText("the dialog window could not be created");
    return nullptr;
  }
  windows::AddDialog(window);
  windows::GiveProgramIcon(window);
  windows::TakeOverDpiChanges(window);
  // The monitor's scale where its work area has room for the whole window at it, else the
  // largest below it that fits.
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  const int scale = windows::FittingScale(window, windows::ScaleOfDpi(windows::DpiOfWindow(window)),
                                          width, height, area);
  windows::SetScaleOfDialog(window, scale);

  // The frame and caption bar are measured on the window itself.
  const SIZE outer = windows::OuterSizeForClient(window, width * scale, height * scale);
  const int outerWidth = outer.cx;
  const int outerHeight = outer.cy;
  if (x == -1 && y == -1) {
    x = toolkit::CentredStart(area.left, area.right, outerWidth);
    y = toolkit::CentredStart(area.top, area.bottom, outerHeight);
  }
  SetWindowPos(window, nullptr, x, y, outerWidth, outerHeight,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  return window;
}

SIZE GetDialogClientSize(HWND dialog) {
  RECT client{};
  if (!dialog || !GetClientRect(dialog, &client)) return SIZE{0, 0};
  // In logical pixels: the program sees the same size at every scale.
  const int scale = platform::windows::ScaleOfDialog(dialog);
  return SIZE{client.right / scale, client.bottom / scale};
}

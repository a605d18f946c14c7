// The handles, message numbers and constants that the program's own code and the
// platform layer share. The program was written against a message-based windowing
// platform; these are that platform's names, defined here by us, with every handle and
// message parameter 32 bits wide. On Windows the platform's own header gives them, with
// the widths it has there.
#pragma once

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#else

#include <cstdint>

using HWND = std::uint32_t;  // a window handle; 0 names no window
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WPARAM = std::uint32_t;
using LPARAM = std::int32_t;
using LRESULT = std::int32_t;
using BOOL = std::int32_t;
using UINT_PTR = std::uint32_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR: red in the lowest byte, top byte 0

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// A window's message handler.
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A dialog handler: returns nonzero when it has handled the message, 0 to leave it to the
// toolkit's defaults.
using DLGPROC = WNDPROC;
// A timer's callback; the program passes none, so its ticks arrive as WM_TIMER.
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

struct POINT {
  std::int32_t x;
  std::int32_t y;
};

struct SIZE {
  std::int32_t cx;
  std::int32_t cy;
};

struct RECT {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;   // excluded
  std::int32_t bottom;  // excluded
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
};

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE states.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;

// WM_SYSCOMMAND commands (the low four bits are the platform's own and are masked off).
constexpr WPARAM SC_CLOSE = 0xF060;

// Dialog command identifiers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Virtual keys.
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;  // Alt
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_F4 = 0x73;

// Key message lParam bits.
constexpr LPARAM KF_ALTDOWN_BIT = 1 << 29;  // the context code: Alt was held

// PeekMessageA flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// Window styles.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD SS_OWNERDRAW = 0x000D;

constexpr inline WPARAM MAKEWPARAM(unsigned low, unsigned high) {
  return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr inline LPARAM MAKELPARAM(unsigned low, unsigned high) {
  return static_cast<LPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr inline unsigned LOWORD(std::uint32_t value) {
  return value & 0xFFFFu;
}
constexpr inline unsigned HIWORD(std::uint32_t value) {
  return (value >> 16) & 0xFFFFu;
}

constexpr inline COLORREF RGB(unsigned red, unsigned green, unsigned blue) {
  return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr inline unsigned GetRValue(COLORREF colour) {
  return colour & 0xFF;
}
constexpr inline unsigned GetGValue(COLORREF colour) {
  return (colour >> 8) & 0xFF;
}
constexpr inline unsigned GetBValue(COLORREF colour) {
  return (colour >> 16) & 0xFF;
}

// The colour of button faces and dialog backgrounds.
constexpr COLORREF ButtonFaceColour = RGB(240, 240, 240);

#endif  // _WIN32

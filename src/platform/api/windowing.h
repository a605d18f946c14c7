// The windowing functions the program and the toolkits call, under the platform's names:
// sending, posting and polling messages, window lifetime, painting, timers and the rest.
// Everything runs on one thread.
#pragma once

#include "platform/api/platform_types.h"

// On Windows these are the platform's own functions, declared by its header.
#ifndef _WIN32

// Calls the window's handler at once and returns its result; 0 if there is no such window.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Appends a message to the thread's queue; FALSE if the window does not exist.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the next message: posted and input messages in order first, then repaints, then
// timer ticks. `window` 0 and a range of 0..0 take every message. FALSE if none is waiting.
BOOL PeekMessageA(MSG* message, HWND window, UINT firstMessage, UINT lastMessage, UINT remove);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);

BOOL IsWindow(HWND window);
// WM_DESTROY to the window, then its children are destroyed, then WM_NCDESTROY to it.
BOOL DestroyWindow(HWND window);
HWND GetParent(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);

BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
// Marks the rectangle of the window's client area (all of it for nullptr) for repainting;
// the marks add up until the window is repainted.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Repaints the window and its children at once, if they are marked.
BOOL UpdateWindow(HWND window);

// The platform's handling of messages that a window's handler leaves alone.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A repeating timer of the window; its ticks arrive as WM_TIMER with wParam = id, only
// when no other message is waiting, and at most one is pending per timer.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT_PTR id);

// Blocks the thread for the given number of milliseconds.
void Sleep(DWORD milliseconds);

#endif  // _WIN32

// The main window: its handle, its fixed sizes and identifiers, the main routine that
// opens and runs it, and its event handler.
#pragma once

#include "platform/api/platform_types.h"

constexpr int MainWindowClientWidth = 640;
constexpr int MainWindowClientHeight = 480;
constexpr int IDC_SURFACE = 100;
constexpr UINT_PTR TICK_TIMER_ID = 1;
constexpr const char* MainWindowCaption = "Quorvantel";

// Written once by ProgramMain before the modal run begins; never cleared.
extern HWND MainWindowHandle;

// Opens the main window, runs it until it is gone, and returns 0.
int ProgramMain();

// Initialisation adds the drawing surface and starts the timer; a tick runs the
// animation; a cancel command ends the window; destruction stops the timer. Always 0.
LRESULT MainWindowHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

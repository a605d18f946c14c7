// The Windows program's first rest, seen on the private desktop: what the client area
// shows then against the frame tool's picture of offset 0, at the window's scale.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "desktop_probe.h"
#include "picture_blocks.h"
#include "png_file.h"
#include "running_program.h"

// "W x H at (X, Y)".
std::string Describe(const ScreenRect& rect);

// Waits until the client area shows the frame tool's picture `expected` with each pixel an
// exact k x k block, for at most `patience`; false, with what it showed last in *why, if it
// never did.
bool WaitForScaledPicture(const DesktopProbe& probe, WindowId window, const RgbImage& expected,
                          int k, std::chrono::milliseconds patience, std::string* why);

// Waits for the running program's first frame and checks that the client area measures
// 640k x 480k and shows exactly the frame tool's picture of offset 0 (`joined`), each of its
// pixels a k x k block. Failures are reported to the running test.
void CheckFirstRest(const DesktopProbe& probe, const RunningProgram& program,
                    const RgbImage& joined, int k);

// Ends the program with Escape, pressed on that display, and checks its status.
void EndWithEscape(RunningProgram& program, const std::string& displayName);

// Starts quorvantel.exe under wine on the private desktop, checks its first rest at the
// scale 1 and ends it.
void CheckFirstRestShowsTheFrameOfOffsetZero();

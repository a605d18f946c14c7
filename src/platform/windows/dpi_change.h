// A dialog window follows the scale of the monitor it is on. The program declares itself
// aware of each monitor's scale, so Windows stretches nothing; the toolkit shows each
// logical pixel as a k x k block (see display_scale.h) and sizes the window for that. When
// the window moves to a monitor of another scale, Windows would have the dialog manager
// rescale the dialog and its controls by its own measure; the toolkit answers the change
// itself instead, with the new k: a client area of k times the logical size, and the
// drawing surfaces' device images made again at the new scale.
#pragma once

#include "platform/api/platform_types.h"

namespace platform::windows {

// The outer size that gives the window a client area of width x height device pixels,
// measured on the window with the frame and caption bar it has now.
SIZE OuterSizeForClient(HWND window, int width, int height);

// The window's scale on a monitor of `screenScale` whose work area is `area`: the largest
// k up to that at which a client area of width x height logical pixels, k times larger,
// fits the work area with the window's frame (as measured now) around it; at least 1.
int FittingScale(HWND window, int screenScale, int width, int height, const RECT& area);

// The work area of the monitor that most of `rect` lies on.
RECT WorkAreaAround(const RECT& rect);

// Turns the dialog manager's own answer to a change of scale off for this dialog (where
// the system has one: from Windows 10 version 1703 on).
void TakeOverDpiChanges(HWND dialog);

// The answer to WM_DPICHANGED, with the new dots per inch and the system's suggested
// window rectangle (none: the window stays where it is): the window goes where the system
// suggests, takes the scale of the new dots per inch (or the largest below it at which the
// window fits the work area of the monitor there), and gets the frame and caption bar of
// the new monitor around a client area of its logical size at that scale. Its drawing
// surfaces follow, and show their whole pictures again at once.
void FollowDpiChange(HWND dialog, unsigned dotsPerInch, const RECT* suggested);

}  // namespace platform::windows

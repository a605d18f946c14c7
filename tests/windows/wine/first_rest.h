// The Windows program's first rest, seen on the private desktop: what the client area
// shows then against the frame tool's picture of offset 0.
#pragma once

// Starts quorvantel.exe under wine, waits for its first frame, and checks that the client
// area measures 640 x 480 and shows exactly the frame tool's picture of offset 0; then ends
// it with Escape and checks its status. Failures are reported to the running test.
void CheckFirstRestShowsTheFrameOfOffsetZero();

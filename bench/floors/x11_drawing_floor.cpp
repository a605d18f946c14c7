// The drawing floor on X11: a window of 640 x 480 that shows a shared-memory image, into
// which each tick writes the rectangles of one of the program's ticks (in alternate
// colours, so that every pixel of them changes) and sends each with XShmPutImage, at the
// program's pace, waiting on the connection for 1 ms at a time in between. What any
// program costs, with its X server, that presents those changes at that pace. Runs until
// it is killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "floor_pace.h"

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "x11_drawing_floor: no X display with shared memory\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                            floors::Width, floors::Height, 0, 0, 0);
  XMapWindow(display, window);
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display, visual, DefaultDepth(display, screen), ZPixmap, nullptr,
                                  &segment, floors::Width, floors::Height);
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * floors::Height,
             IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both have detached
  const GC gc = XCreateGC(display, window, 0, nullptr);
  floors::RunAtThePace(
      ConnectionNumber(display),
      [&](int tick) {
        const std::uint32_t colour = tick % 2 ? 0x404040 : 0xC0C0C0;
        for (const floors::Rect& r : floors::TickRects) {
          for (int y = r.top; y < r.bottom; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image->data + y * image->bytes_per_line);
            std::fill(row + r.left, row + r.right, colour);
          }
          XShmPutImage(display, window, gc, image, r.left, r.top, r.left, r.top,
                       static_cast<unsigned>(r.right - r.left),
                       static_cast<unsigned>(r.bottom - r.top), False);
        }
        XFlush(display);
      },
      [&] {
        XEvent event;
        while (XPending(display)) XNextEvent(display, &event);
      });
}

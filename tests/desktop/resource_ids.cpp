// Xlib's internal header, which alone holds the connection's resource ids, defines macros
// (min, max, BOOL) that clash with the standard library's headers, so it is kept to this
// file and included before anything else.
#include "resource_ids.h"

#include <X11/Xlibint.h>

unsigned long ResourceIdMask(Display* display) {
  return display->resource_mask;
}

unsigned long ResourceIdBase(Display* display) {
  return display->resource_base;
}

// Which client of the X server made a window: the server hands each client its ids under a
// base of its own, in the bits outside a mask it tells every client alike.
#pragma once

struct _XDisplay;

// The mask of the ids' bits that a client picks itself, as the server told this connection.
unsigned long ResourceIdMask(struct _XDisplay* display);
// The base of this connection's own ids.
unsigned long ResourceIdBase(struct _XDisplay* display);

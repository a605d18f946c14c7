// The operations a fuzz input is made of. The same operations are run from the top level,
// while a modal run sleeps, and as reactions inside a handler (with `self` the window whose
// handler runs, or 0).
#pragma once

#include "fuzz_world.h"

namespace fuzz {

constexpr int OperationCount = 22;

// Runs operation `kind` (taken modulo OperationCount); true when it asks the handler that
// runs it to report the message as handled.
bool RunOperation(int kind, const Params& params, HWND self);

}  // namespace fuzz

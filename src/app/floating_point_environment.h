#pragma once

// Rounding to nearest with ties to even, every floating-point exception masked, for the
// whole run. The animation and the frame rely on it for their conversions to pixels.
void FixFloatingPointEnvironment();

#include "animation/split_animation.h"

#include "frame/compose_frame.h"
#include "platform/api/windowing.h"

float SplitOffset = 0.0f;
float SplitDirection = 0.0f;

void AnimationTick() {
  ComposeFrame();
  AdvanceSplit();
}

void AdvanceSplit() {
  // The rest comes first, with the joined frame on the screen; the direction turns after.
  if (SplitOffset <= 0) Sleep(RestPauseMs);
  if (SplitOffset <= 0) SplitDirection = 1.0f;

  // Every value is a multiple of 0.5 no larger than 101, so these sums are exact in any
  // floating-point type and storing them as single precision changes nothing.
  SplitOffset = static_cast<float>(static_cast<double>(SplitOffset) +
                                   static_cast<double>(SplitDirection) * SplitStep);
  if (SplitOffset > SplitLimit) {
    SplitDirection = -1.0f;
    SplitOffset = SplitLimit;
  }
  // No bound test after the second half-step: the lower turn is taken by the next tick,
  // after the frame at that offset has been shown.
  SplitOffset = static_cast<float>(static_cast<double>(SplitOffset) +
                                   static_cast<double>(SplitDirection) * SplitStep);
}

// The split animation: how far the two halves of the display stand apart, and its advance
// by one step on every tick of the animation timer.
#pragma once

#include "platform/api/platform_types.h"

// Distance in pixels of each half from the vertical centre line (0: joined; negative:
// overlapping). Written only by AdvanceSplit, read by ComposeFrame.
extern float SplitOffset;
// +1 moves the halves apart, -1 brings them together; 0 before the first tick.
extern float SplitDirection;

// Pixels added to or taken from SplitOffset by one half-step; a tick makes two.
constexpr float SplitStep = 0.5f;
// The largest offset the bound test lets pass; a larger one turns the motion round.
constexpr float SplitLimit = 100.0f;
// How long the halves rest while they are joined.
constexpr DWORD RestPauseMs = 500;
// The period of the animation timer.
constexpr UINT TickIntervalMs = 20;

// One tick: the frame at the current offset is drawn and shown, then the split advances.
void AnimationTick();
// Rests if the halves are joined, then moves them on by one tick.
void AdvanceSplit();

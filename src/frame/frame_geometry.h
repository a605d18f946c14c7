// The frame's colours, radii and angles.
#pragma once

#include <cmath>

#include "platform/api/platform_types.h"

constexpr COLORREF FrameBackground = RGB(255, 255, 255);
constexpr COLORREF DarkGrey = RGB(150, 150, 150);
constexpr COLORREF LightGrey = RGB(235, 235, 235);
constexpr COLORREF RingGrey = RGB(215, 215, 215);

constexpr int OuterRingRadius = 100;
constexpr int InnerRingRadius = 50;
constexpr float FramePenWidth = 1.0f;

// The half-discs run between straight up and straight down. The angles are whole turns
// away from a quarter turn (-7.5 pi is up, +7.5 pi down); only their cosine and sine
// matter to the surface.
constexpr double ArcAngleFactor = 30.0;
inline float ArcAngleUp() {
  return static_cast<float>(-ArcAngleFactor * std::atan(1.0));
}
inline float ArcAngleDown() {
  return static_cast<float>(ArcAngleFactor * std::atan(1.0));
}

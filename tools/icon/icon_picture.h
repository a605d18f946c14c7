// The program's icon: the ring of the joined frame, cut out square and scaled to any
// size. Every icon the program has, on any platform and at any size, is made here.
#pragma once

#include "frame_picture.h"

// The square cut out of the joined 640x480 frame: the ring's outer box, (220,140) to
// (420,340), with a margin of 12 pixels on every side. The margin stays within the two
// panels (rows 120 to 359), so the icon shows the ring on dark and light grey only, with
// no white at its edges; 224 is also 14 x 16 and 7 x 32, so the two smallest sizes take
// whole blocks of pixels and keep their edges as crisp as they can be.
constexpr int IconCropMargin = 12;
constexpr int IconCropLeft = 220 - IconCropMargin;
constexpr int IconCropTop = 140 - IconCropMargin;
constexpr int IconCropSide = 200 + 2 * IconCropMargin;

constexpr int MaxIconSide = 1024;

// The frame the program shows while the halves are joined (split offset 0) on its
// 640x480 client area, drawn by the program's own code on the in-memory display.
RgbPicture DrawJoinedFrame();

// The part of the picture from (left, top), width x height; the area must lie inside it.
RgbPicture Crop(const RgbPicture& picture, int left, int top, int width, int height);

// The picture scaled to width x height by area averaging: every new pixel is the mean of
// the old pixels under it, each weighted by the area it shares with the new one, rounded
// to the nearest value (halves up). Integer arithmetic throughout, so the result is the
// same on every machine.
RgbPicture ScaleByAreaAverage(const RgbPicture& picture, int width, int height);

// The icon of side x side pixels (1 to MaxIconSide) made from a joined frame, and from
// the one the program draws.
RgbPicture IconFromFrame(const RgbPicture& joinedFrame, int side);
RgbPicture MakeIcon(int side);

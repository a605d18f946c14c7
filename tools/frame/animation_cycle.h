// One whole cycle of the animation as the program shows it once it is running, taken from
// the program's own run: its window, handler, timer and rest on the in-memory display and
// a virtual clock, so that each picture and how long it stays are the program's exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frame_picture.h"

// Hears each picture of the cycle in order with how long the program shows it; returns
// false with *error set to stop the recording.
using CyclePictureSink =
    std::function<bool(const RgbPicture& picture, std::int64_t milliseconds, std::string* error)>;

// Runs the program on a client area of width x height until it has shown one cycle, and
// hands the cycle to `sink`. The cycle runs from one rest to the next from the second rest
// on (the first rest opens a first ascent of its own, in whole pixels): it starts with the
// picture the halves rest in, counted from the first tick that shows it, and ticks that
// show the same picture come as one, their times added up. False with *error set when the
// sink stopped it or the program did not come round to a third rest.
bool RecordRunningCycle(int width, int height, const CyclePictureSink& sink, std::string* error);

// What the window shows first is the frame for the split offset 0, pixel for pixel as the
// frame tool draws it.
#include <gtest/gtest.h>

#include "reference_frame.h"

namespace {

TEST(ReferenceFrame, FirstRestShowsTheFrameOfOffsetZero) {
  CheckFirstDrawnPictureIsTheFrameOfOffsetZero();
}

}  // namespace

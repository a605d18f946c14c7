// A fresh platform on the in-memory display and a virtual clock, with the program's
// global values back at their start, for every test.
#pragma once

#include <gtest/gtest.h>

#include "animation/split_animation.h"
#include "app/main_window.h"
#include "platform/portable/clock/virtual_clock.h"
#include "platform/portable/display/memory/memory_backend.h"
#include "platform/portable/display_setup.h"

class MemoryDisplayTest : public ::testing::Test {
 public:
  explicit MemoryDisplayTest(platform::display::VirtualScreen screen = {}) {
    platform::UseClock(&clock);
    auto owned = std::make_unique<platform::display::MemoryBackend>(screen);
    display = owned.get();
    platform::UseDisplayBackend(std::move(owned));
    MainWindowHandle = 0;
    SplitOffset = 0.0f;
    SplitDirection = 0.0f;
  }
  ~MemoryDisplayTest() override {
    platform::ShutDownPlatform();
    platform::UseClock(nullptr);
  }

  platform::VirtualClock clock;
  platform::display::MemoryBackend* display = nullptr;
};

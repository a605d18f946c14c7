// The window is a fixed 640x480 client area with a caption and a close box, and the
// window manager treats it so.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "shown_program.h"
#include "window_managers.h"

namespace {

constexpr int ClientWidth = 640;
constexpr int ClientHeight = 480;

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

using WindowShape = ShownProgram;

TEST_F(WindowShape, ClientAreaStays640x480WhateverIsAsked) {
  ScreenRect client = probe_.ClientRect(window());
  EXPECT_EQ(client.width, ClientWidth);
  EXPECT_EQ(client.height, ClientHeight);

  // Asked directly and through the window manager, as a resize handle or a pager would.
  probe_.RequestSize(window(), 800, 600);
  constexpr long NorthWestGravity = 1;
  constexpr long HasWidth = 1L << 10;
  constexpr long HasHeight = 1L << 11;
  constexpr long FromPager = 2L << 12;
  probe_.SendToRoot(window(), "_NET_MOVERESIZE_WINDOW",
                    {NorthWestGravity | HasWidth | HasHeight | FromPager, 0, 0, 900, 700});
  ASSERT_TRUE(probe_.RoundTripThroughWindowManager());

  // A window manager that grants the size gets it back from the window when the window
  // next looks at its events, after a rest at the latest.
  EXPECT_TRUE(probe_.WaitFor([&] {
    client = probe_.ClientRect(window());
    return client.width == ClientWidth && client.height == ClientHeight;
  })) << "the client area stays "
      << client.width << "x" << client.height;

  const std::optional<SizeLimits> limits = probe_.SizeLimitsOf(window());
  ASSERT_TRUE(limits) << "no minimum and maximum size in WM_NORMAL_HINTS";
  EXPECT_EQ(limits->minWidth, ClientWidth);
  EXPECT_EQ(limits->maxWidth, ClientWidth);
  EXPECT_EQ(limits->minHeight, ClientHeight);
  EXPECT_EQ(limits->maxHeight, ClientHeight);
}

TEST_F(WindowShape, OffersMovingAndClosingButNoResizingOrMaximising) {
  // What the window manager offers, where it says; the window's own request below holds
  // everywhere.
  if (const std::optional<std::string> reason = KnownShortcoming("AllowedActions")) {
    std::cout << ChosenWindowManager().name
              << " cannot pass the check of what it offers: " << *reason << "\n";
  } else {
    std::vector<std::string> actions;
    ASSERT_TRUE(probe_.WaitFor([&] {
      actions = probe_.AtomNames(window(), "_NET_WM_ALLOWED_ACTIONS");
      return !actions.empty();
    }));
    EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_MOVE"));
    EXPECT_TRUE(Contains(actions, "_NET_WM_ACTION_CLOSE"));
    for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
      EXPECT_FALSE(Contains(actions, refused)) << refused;
    }
  }

  // openbox offers minimising for every normal window whatever it asks for, so for that
  // the window's own request is what can be checked: functions and decorations without
  // minimise, maximise or resizing, and not "all".
  const std::vector<long> motif = probe_.Longs(window(), "_MOTIF_WM_HINTS");
  ASSERT_EQ(motif.size(), 5u);
  constexpr long HasFunctions = 1L << 0;
  constexpr long HasDecorations = 1L << 1;
  ASSERT_EQ(motif[0] & (HasFunctions | HasDecorations), HasFunctions | HasDecorations);
  constexpr long FunctionAll = 1L << 0;
  constexpr long FunctionResize = 1L << 1;
  constexpr long FunctionMinimise = 1L << 3;
  constexpr long FunctionMaximise = 1L << 4;
  EXPECT_EQ(motif[1] & (FunctionAll | FunctionResize | FunctionMinimise | FunctionMaximise), 0);
  constexpr long DecorationAll = 1L << 0;
  constexpr long DecorationResizeBorder = 1L << 2;
  constexpr long DecorationMinimise = 1L << 5;
  constexpr long DecorationMaximise = 1L << 6;
  EXPECT_EQ(
      motif[2] & (DecorationAll | DecorationResizeBorder | DecorationMinimise | DecorationMaximise),
      0);
}

// The close box itself is clicked in the ending tests.
TEST_F(WindowShape, HasAFrameWithACaption) {
  ASSERT_TRUE(program_.WaitUntilSettled());
  const Extents frame = probe_.FrameOf(window());
  EXPECT_GT(frame.top, 0) << "no caption above the client area";
  // A plain border is asked for with the caption: without it some window managers draw
  // no frame at all.
  const std::vector<long> motif = probe_.Longs(window(), "_MOTIF_WM_HINTS");
  ASSERT_EQ(motif.size(), 5u);
  constexpr long DecorationBorder = 1L << 1;
  constexpr long DecorationTitle = 1L << 3;
  constexpr long DecorationMenu = 1L << 4;
  EXPECT_EQ(motif[2], DecorationBorder | DecorationTitle | DecorationMenu);
}

TEST_F(WindowShape, IsCaptionedQuorvantel) {
  EXPECT_EQ(probe_.Text(window(), "WM_NAME"), "Quorvantel");
  EXPECT_EQ(probe_.Text(window(), "_NET_WM_NAME"), "Quorvantel");
}

}  // namespace

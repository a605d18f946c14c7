// The command line of quorvantel-frame:
//   [--size WxH] [--scale K] OFFSET OUT.png      one frame
//   [--size WxH] [--scale K] --animation OUT.gif  one whole cycle, looping
#pragma once

#include <optional>
#include <string>

struct FrameArguments {
  int width = 640;
  int height = 480;
  // Every pixel of the picture is written as a scale x scale block.
  int scale = 1;
  // True: the whole cycle as an animated GIF; false: the frame at `offset` as a PNG.
  bool animation = false;
  float offset = 0.0f;
  std::string output;
};

constexpr int MaxFrameSide = 8192;
constexpr int MaxScale = 4;

// nullopt with *error set when the arguments are not usable.
std::optional<FrameArguments> ParseFrameArguments(int argc, char** argv, std::string* error);

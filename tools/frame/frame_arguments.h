// The command line of quorvantel-frame: [--size WxH] OFFSET OUT.png
#pragma once

#include <optional>
#include <string>

struct FrameArguments {
  int width = 640;
  int height = 480;
  float offset = 0.0f;
  std::string output;
};

constexpr int MaxFrameSide = 8192;

// nullopt with *error set when the arguments are not usable.
std::optional<FrameArguments> ParseFrameArguments(int argc, char** argv, std::string* error);

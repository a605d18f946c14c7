// The command line of quorvantel-icon:
//   [--png SIZE OUT.png]... [--ico OUT.ico] [--x11-source OUT.cpp]
#pragma once

#include <optional>
#include <string>
#include <vector>

struct PngRequest {
  int side;
  std::string path;
};

struct IconArguments {
  std::vector<PngRequest> pngs;
  std::string ico;        // empty: none asked for
  std::string x11Source;  // empty: none asked for
};

// nullopt with *error set when the arguments are not usable; at least one output is needed.
std::optional<IconArguments> ParseIconArguments(int argc, char** argv, std::string* error);

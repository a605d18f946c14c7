/*
 * Supplies the screen arguments and builds resource text, one tab-separated entry per line.
 */
#include "scaled_picture.h"

const std::vector<std::string> ScreenRoomyForEveryScale{"-screen", "0", "2560x2048x24"};

std::string ResourcesWithDotsPerInch(const std::string& dotsPerInch) {
  return "Xft.antialias:\t1\nXft.dpi:\t" + dotsPerInch + "\nXft.hinting:\t1\nXcursor.size:\t24\n";
}

// Prints the display resolution that a program started in this wine configuration is
// given, in dots per inch, so that a test can tell that its setting took effect.
#include <windows.h>

#include <cstdio>

int main() {
  const HDC screen = GetDC(nullptr);
  std::printf("%d\n", GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  return 0;
}

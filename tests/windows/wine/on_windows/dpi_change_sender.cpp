// Tells the program's window that it has moved to a monitor of another scale, as Windows
// does: WM_DPICHANGED with the new dots per inch and a suggested window rectangle. Wine
// never sends it by itself, since it has one scale for the whole desktop. The suggestion
// is the window's own rectangle grown about its centre by as much as its client area grows
// from the system's dots per inch to the new ones, which is how Windows suggests one.
// The message carries a pointer to the rectangle, which wine hands to the other process as
// it is; so the rectangle is written into the program's own memory.
//
//   quorvantel-dpi-change DPI
//
// Status 0 once the window has answered; 1, and the reason on stderr, if it could not be
// told; 2 for a bad argument.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "quorvantel-dpi-change: %s (error %lu)\n", what, GetLastError());
  return 1;
}

int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

int main(int argc, char** argv) {
  const int dpi = argc == 2 ? std::atoi(argv[1]) : 0;
  if (dpi < 1 || dpi > 0xFFFF) {
    std::fprintf(stderr, "usage: quorvantel-dpi-change DPI (1 to 65535)\n");
    return 2;
  }
  const HWND window = FindWindowA("#32770", "Quorvantel");
  if (!window) return Fail("there is no window captioned Quorvantel");

  RECT outer{};
  RECT client{};
  if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client)) {
    return Fail("the window's rectangles cannot be read");
  }
  const int systemDpi = SystemDpi();
  const int growX = MulDiv(client.right, dpi, systemDpi) - client.right;
  const int growY = MulDiv(client.bottom, dpi, systemDpi) - client.bottom;
  const RECT suggested{outer.left - growX / 2, outer.top - growY / 2,
                       outer.right + growX - growX / 2, outer.bottom + growY - growY / 2};

  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
  if (!process) return Fail("the program's process cannot be opened");
  void* remote =
      VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!remote || !WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
    CloseHandle(process);
    return Fail("the rectangle cannot be written into the program's memory");
  }
  DWORD_PTR answer = 0;
  const bool answered =
      SendMessageTimeoutA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                          reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 30000, &answer) != 0;
  // A window that has not answered may still read the rectangle later: it stays.
  if (answered) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  if (!answered) return Fail("the window did not answer WM_DPICHANGED");
  std::printf("%d dpi, suggesting (%ld, %ld)-(%ld, %ld)\n", dpi, suggested.left, suggested.top,
              suggested.right, suggested.bottom);
  return 0;
}

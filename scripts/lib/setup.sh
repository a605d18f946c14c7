# A library, sourced by the scripts in scripts/ (never run on its own; it expects $ROOT, the
# top of the source tree): the Debian packages each script needs; ensure_packages, which
# installs those that are missing (as root, through apt-get; otherwise it prints the line
# to run and stops); and build_tree, which configures and builds one of the build trees
# named in CMakePresets.json.

# Packages every build needs: the compilers, the X11 display's libraries, the tools' PNG
# and GIF libraries, the Wayland display's (the client library with wayland-scanner, the
# keyboard maps, the frame library and the protocol descriptions the build generates code
# from) and the frame library's plugin that draws the frame, which it loads only at run time.
BUILD_PACKAGES=(cmake g++ make pkg-config libx11-dev libxext-dev libxrandr-dev libpng-dev
  libgif-dev libwayland-dev libxkbcommon-dev libdecor-0-dev libdecor-0-plugin-1-cairo
  wayland-protocols)
# Packages the tests need besides: the test framework, a private X server, the window
# managers the window tests run under (with what each needs to come up without a desktop
# session: a session bus, mutter's and marco's settings schemas, kwin's usual frames),
# ways to type into a window and ask a window manager for things (tools, and the XTEST
# extension for the tests' own input), a memory checker, a reader of icon files and of
# the icons in a .exe, and a settings daemon that publishes XSETTINGS (xsettingsd). The
# Wayland window tests add the compositors that are not here yet (sway, kwin's Wayland
# session), the screen reader and key typist for sway (grim,
# wtype), and what their own clients of kwin are built with: the Wayland client library
# and its scanner, kwin's protocols for fake input, and libdbus for its screenshots.
# ImageMagick, as many a person's machine has it: its display is a wallpaper program that
# fluxbox's wallpaper script tries and that fails on Xvfb, so the tests see that fluxbox
# starts without a box of its own even then.
TEST_PACKAGES=(libgtest-dev xvfb openbox xfwm4 fluxbox mutter kwin-x11 kwin-style-breeze marco
  mate-settings-daemon-common dbus-daemon xdotool wmctrl libxtst-dev valgrind icoutils weston xwayland
  sway grim wtype kwin-wayland libwayland-dev plasma-wayland-protocols libdbus-1-dev xsettingsd
  imagemagick)
# The quick check (scripts/check.sh) also checks the formatting.
CHECK_PACKAGES=(clang-format git)
# Packages the fuzzer needs besides: clang, and its runtime libraries, which hold libFuzzer
# and the sanitizers (clang only recommends them, and recommendations are not installed).
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# The cross-compilers for the Windows program (the variant with Windows' own threading),
# and wine to run it (scripts/run-windows.sh) and its checks under test; the tests read the
# built .exe's resources with icoutils' wrestool and the release archive with unzip.
WINDOWS_BUILD_PACKAGES=(g++-mingw-w64-x86-64-win32)
WINDOWS_RUN_PACKAGES=(wine64 wine)
WINDOWS_TEST_PACKAGES=("${WINDOWS_RUN_PACKAGES[@]}" icoutils unzip)
# The web page: the compiler to WebAssembly (with its own clang, LLVM tools and binaryen),
# and python3 to serve the page on this machine (scripts/serve-web.sh).
WEB_PACKAGES=(emscripten python3)
# The Debian package: its build tools (dpkg-buildpackage refuses to build without
# build-essential; the clean copy of the source is taken with git), its checker, and the
# validators of the menu entry, the AppStream metadata and the manual pages.
PACKAGE_PACKAGES=(git build-essential dpkg-dev debhelper lintian desktop-file-utils appstream
  man-db)
# The web page's tests and its benchmark: the three engines' browsers (a headless Chromium,
# Firefox ESR, which speaks WebDriver BiDi itself, and WebKitGTK's MiniBrowser through
# WebKitWebDriver, on a private Xvfb), and Debian's Python with its WebSocket client, which
# speaks the DevTools protocol and BiDi.
WEB_TEST_PACKAGES=(chromium firefox-esr webkit2gtk-driver xvfb python3 python3-websocket nodejs)

# The project's version, from project(quorvantel VERSION ...) in CMakeLists.txt: the one
# place it is set.
project_version() {
  sed -n 's/^project(quorvantel VERSION \([0-9.]*\)[ )].*/\1/p' "$ROOT/CMakeLists.txt"
}

missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      printf '%s\n' "$package"
  done
}

# How a person who is not root installs PACKAGES...: through sudo where it is installed,
# through su otherwise.
install_hint() {
  if command -v sudo >/dev/null 2>&1; then
    echo "sudo apt-get update && sudo apt-get install -y $*"
  else
    echo "su -c 'apt-get update && apt-get install -y $*'"
  fi
}

ensure_packages() {
  local missing
  # Each package once, in the order first named (some lists share a package).
  missing=$(missing_packages "$@" | awk '!seen[$0]++' | tr '\n' ' ')
  missing=${missing% }
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  $(install_hint "$missing")" >&2
    exit 1
  fi
  echo "Installing: $missing"
  apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# build_tree PRESET [cmake options...] [--target NAME]...: configures the build tree of
# the configure preset PRESET in CMakePresets.json, with the options on top (quick when
# they are as before), then builds what changed, of each NAME or of everything, on every
# core (or as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says).
build_tree() {
  local preset=$1
  shift
  local options=() targets=()
  while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then
      targets+=(--target "$2")
      shift 2
    else
      options+=("$1")
      shift
    fi
  done
  (cd "$ROOT" && cmake --preset "$preset" "${options[@]}" >/dev/null)
  (cd "$ROOT" && CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} \
    cmake --build --preset "$preset" "${targets[@]}")
}

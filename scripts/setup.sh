# Shared by run.sh and test.sh: installs the Debian packages that are missing (as root,
# through apt-get; otherwise it prints the line to run and stops) and builds a tree.

# Packages every build needs.
BUILD_PACKAGES=(cmake g++ make pkg-config libx11-dev libxext-dev libxrandr-dev libpng-dev)
# Packages the tests need besides: the test framework, a private X server, the window
# managers the window tests run under (with what each needs to come up without a desktop
# session: a session bus, mutter's and marco's settings schemas, kwin's usual frames),
# ways to type into a window and ask a window manager for things (tools, and the XTEST
# extension for the tests' own input), a memory checker, and a reader of icon files and of
# the icons in a .exe.
TEST_PACKAGES=(libgtest-dev xvfb openbox xfwm4 fluxbox mutter kwin-x11 kwin-style-breeze marco
  mate-settings-daemon-common dbus-daemon xdotool wmctrl libxtst-dev valgrind icoutils weston xwayland)
# The quick check (scripts/check.sh) also checks the formatting.
CHECK_PACKAGES=(clang-format git)
# Packages the fuzzer needs besides: clang, and its runtime libraries, which hold libFuzzer
# and the sanitizers (clang only recommends them, and recommendations are not installed).
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# The cross-compilers for the Windows program (the variant with Windows' own threading),
# and wine to run it and its checks under test; the tests read the built .exe's resources
# with icoutils' wrestool and the release archive with unzip.
WINDOWS_BUILD_PACKAGES=(g++-mingw-w64-x86-64-win32)
WINDOWS_TEST_PACKAGES=(wine64 wine icoutils unzip)
# The Debian package: its build tools (dpkg-buildpackage refuses to build without
# build-essential; the clean copy of the source is taken with git), its checker, and the
# validators of the menu entry, the AppStream metadata and the manual pages.
PACKAGE_PACKAGES=(git build-essential dpkg-dev debhelper lintian desktop-file-utils appstream
  man-db)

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

ensure_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  # shellcheck disable=SC2086
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y" $missing >&2
    exit 1
  fi
  echo "Installing:" $missing
  apt-get update -q
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# build_tree DIR [cmake options...] [--target NAME]: configures DIR with the options
# (quick when they are as before), then builds what changed, of NAME or of everything.
build_tree() {
  local dir=$1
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
  cmake -S "$ROOT" -B "$dir" "${options[@]}" >/dev/null
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}

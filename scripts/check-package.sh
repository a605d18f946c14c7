#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh, which fails on any lintian error or
# warning) and checks it as a user gets it: unpacked into a scratch root, its menu entry and
# AppStream metadata pass their validators, it depends on the libraries of both displays
# (and recommends the Wayland frame's plugin), both manual pages render without a warning,
# and build/tests/package/package_tests finds every file in it and runs the installed
# program on a private X server, and natively on a private headless sway. The scratch root
# goes afterwards.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

fail() {
  echo "check-package.sh: $*" >&2
  exit 1
}

"$ROOT/scripts/package.sh"

package=$ROOT/build-package/quorvantel_$(project_version)_$(dpkg --print-architecture).deb
scratch=$(mktemp -d /tmp/quorvantel-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$package" "$scratch"

echo "== the dependencies =="
# The runtime libraries come from dpkg-shlibdeps; the frame library loads its plugin only
# when it runs, so no library names it, and the package recommends it itself.
depends=$(dpkg-deb -f "$package" Depends)
for library in libwayland-client0 libxkbcommon0 libdecor-0-0 libx11-6; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "the package does not depend on $library: $depends"
done
[[ "$(dpkg-deb -f "$package" Recommends)" == *libdecor-0-plugin-1-cairo* ]] ||
  fail "the package does not recommend libdecor-0-plugin-1-cairo"
echo "Depends: $depends"

echo "== the menu entry =="
desktop-file-validate "$scratch/usr/share/applications/org.quorvantel.Quorvantel.desktop" ||
  fail "desktop-file-validate rejects the menu entry"
echo "== the AppStream metadata =="
appstreamcli validate --no-net "$scratch/usr/share/metainfo/org.quorvantel.Quorvantel.metainfo.xml" ||
  fail "appstreamcli rejects the AppStream metadata"
echo "== the manual pages =="
for page in "$scratch"/usr/share/man/man1/*.1.gz; do
  # man reports what it cannot typeset on stderr, and still succeeds.
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings:"$'\n'"$warnings"
  echo "$(basename "$page"): no warnings"
done

echo "== the unpacked package and its program =="
build_tree default --target package_tests
QUORVANTEL_INSTALLED_PROGRAM=$scratch/usr/bin/quorvantel "$ROOT/build/tests/package/package_tests"
# The same program natively on Wayland: the first rests under a private headless sway, and
# Escape.
build_tree default --target wayland_tests
QUORVANTEL_INSTALLED_PROGRAM=$scratch/usr/bin/quorvantel QUORVANTEL_TEST_COMPOSITOR=sway \
  "$ROOT/build/tests/wayland/wayland_tests" \
  --gtest_filter='WaylandPicture.*:PersonEndsIt/WaylandProgramEnding.*/Escape'


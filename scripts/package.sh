#!/usr/bin/env bash
# Builds the Debian package the Debian way (dpkg-buildpackage and debian/) from a clean copy
# of the source in build-package/, so that the source tree and the build trees stay as they
# are, and checks it with lintian: any error or warning fails. Leaves
# build-package/quorvantel_VERSION_ARCH.deb, its -dbgsym package, the .buildinfo and
# .changes files and the build's log. Installs what is missing first, as run.sh does.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/lib/setup.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

fail() {
  echo "package.sh: $*" >&2
  exit 1
}

# The version is set once, in CMakeLists.txt; the changelog and the AppStream release
# entry must say the same, or the package would carry another version than the program.
version=$(project_version)
[ -n "$version" ] || fail "no project(quorvantel VERSION ...) line in CMakeLists.txt"
changelog_version=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
  fail "debian/changelog is at version $changelog_version but CMakeLists.txt at $version:" \
    "add a changelog entry for $version (dch -v $version)"
metainfo=$ROOT/data/org.quorvantel.Quorvantel.metainfo.xml
release_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$release_version" = "$version" ] ||
  fail "the newest release in $metainfo is ${release_version:-none} but CMakeLists.txt is" \
    "at $version: add a <release> entry for $version"

out=$ROOT/build-package
source_copy=$out/quorvantel-$version
rm -rf "$out"
mkdir -p "$source_copy"

# The clean copy: the files git knows (tracked, or new and not ignored) as they are in the
# working tree, so that build trees and other ignored files stay out.
if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$ROOT" && git ls-files -z --cached --others --exclude-standard) |
    while IFS= read -r -d '' file; do
      [ -e "$ROOT/$file" ] && printf '%s\0' "$file"
    done |
    tar -C "$ROOT" --null --files-from=- -cf - | tar -C "$source_copy" -xf -
else
  tar -C "$ROOT" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$source_copy" -xf -
fi

echo "== building the package quorvantel $version =="
# debhelper has CMake print every command; the whole of it goes to a log beside the
# package, and its end to the terminal if the build fails.
log=$out/dpkg-buildpackage.log
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$(nproc)}
if ! (cd "$source_copy" && dpkg-buildpackage -us -uc -b) >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  fail "dpkg-buildpackage failed; the whole of its output is in $log"
fi

changes=$out/quorvantel_${version}_$(dpkg --print-architecture).changes
[ -f "$changes" ] || fail "dpkg-buildpackage made no $changes"
echo "== lintian =="
# lintian leaves some of its temporary files (mldbm-elf-*) behind, so it gets a folder of
# its own for them, which goes however the script ends.
lintian_tmp=$(mktemp -d /tmp/quorvantel-lintian-XXXXXX)
trap 'rm -rf "$lintian_tmp"' EXIT
TMPDIR=$lintian_tmp lintian --fail-on error,warning --display-info "$changes" ||
  fail "lintian found faults in the package"
rm -rf "$source_copy"
ls -l "$out"/*.deb

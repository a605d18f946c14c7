#!/usr/bin/env bash
# Checks that every #include in src/ points down the layer graph that docs/architecture.md draws:
# each folder may include its own files and those of the folders listed for it below, and
# nothing else. Prints each include that breaks the rule and ends with status 1 if any does.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT/src"

# The folder of a file, as the table below names it. The start of the process on each
# platform is a layer of its own, above the program: it hands the program its platform.
layer_of() {
  case "$1" in
    platform/portable/program_run.* | platform/portable/portable_main.cpp | \
      platform/portable/display_backends.* | platform/windows/windows_main.cpp)
      echo start ;;
    platform/portable/display_setup.*) echo portable/setup ;;
    *) dirname "${1#platform/}" ;;
  esac
}

# What each layer may include besides itself.
declare -A ALLOWED=(
  [start]="app animation frame api portable/setup portable/dialog portable/core portable/display portable/display/wayland portable/display/x11 windows report"
  [app]="animation frame api"
  [animation]="frame api"
  [frame]="app animation api"
  [portable/setup]="portable/dialog portable/core portable/display api"
  [portable/dialog]="portable/core portable/display portable/trace toolkit surface raster api"
  [portable/core]="portable/display portable/clock portable/trace raster api"
  [portable/display/wayland]="portable/display portable/clock raster api"
  [portable/display/x11]="portable/display portable/clock raster api"
  [portable/display/memory]="portable/display portable/clock raster api"
  [portable/display]="portable/clock raster report api"
  [portable/clock]=""
  [portable/trace]=""
  [windows]="toolkit surface raster report api"
  [toolkit]="api"
  [surface]="raster api"
  [raster]="api"
  [report]=""
  [api]=""
)

broken=0
while IFS= read -r file; do
  from=$(layer_of "$file")
  if [ -z "${ALLOWED[$from]+set}" ]; then
    echo "$file: the folder $from is not in the layer table of scripts/check-layers.sh" >&2
    broken=1
    continue
  fi
  while IFS= read -r included; do
    to=$(layer_of "$included")
    [ "$to" = "$from" ] && continue
    case " ${ALLOWED[$from]} " in
      *" $to "*) ;;
      *)
        echo "$file includes $included: $from may not include $to" >&2
        broken=1
        ;;
    esac
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' -o -name '*.h.in' | sed 's#^\./##' | sort)
exit $broken

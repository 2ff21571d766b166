#!/usr/bin/env bash
# Brings one target of the build up to date and, when it is a program, runs it with the other arguments:
#
#   bash tools/run.sh leveltool check assets/lev2-4.qmproj
#   bash tools/run.sh assetgen rules assets/lev2-4.qmproj
#   bash tools/run.sh assets_tests --gtest_filter='LevelRules.*'
#   bash tools/run.sh asset_pack                  (a target that is no program: only built)
#
# It takes the build that is there: the release one (tools/play.sh makes it), else the debug one
# (tools/test.sh makes it); TAVO_BUILD=debug or TAVO_BUILD=release picks one, and a build that is not there
# yet is configured first. The program runs in the directory this is started from, so relative paths mean
# what they say there. The build's output goes to stderr, and only when it fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: bash tools/run.sh <target> [arguments...]   e.g. leveltool, assetgen, asset_pack, assets_tests" >&2
  exit 2
fi
target=$1
shift
preset=${TAVO_BUILD:-}
if [ -z "$preset" ]; then
  preset=release
  if [ ! -f "$root/build/release/CMakeCache.txt" ] && [ -f "$root/build/debug/CMakeCache.txt" ]; then
    preset=debug
  fi
fi
case "$preset" in
  debug | release) ;;
  *)
    echo "run: TAVO_BUILD is debug or release, not \"$preset\"" >&2
    exit 2
    ;;
esac
build=$root/build/$preset
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "run: configuring the $preset build first (building a program takes a minute or two)" >&2
fi
if ! log=$(cd "$root" && ([ -f "$build/CMakeCache.txt" ] || cmake --preset "$preset") 2>&1 &&
  cmake --build "$build" --target "$target" 2>&1); then
  echo "$log" >&2
  echo "run: building $target in build/$preset failed (see above)" >&2
  exit 2
fi
program=$(find "$build" -path "$build/CMakeFiles" -prune -o -type f -perm -u+x -name "$target" -print | head -n 1)
if [ -z "$program" ]; then
  if [ $# -gt 0 ]; then
    echo "run: $target is built, but it is no program to give arguments to" >&2
    exit 2
  fi
  exit 0
fi
exec "$program" "$@"

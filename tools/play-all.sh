#!/usr/bin/env bash
# CI: plays every sample level with the headless player, each in a run of its own (a new saved game, the
# level's own attempts), and fails when a level cannot be won within its attempts. Uses the release build
# (configured and brought up to date here); TAVO_PLAYER names another player binary. Extra arguments go to
# every run (e.g. --attempts 3, or --assets DIR to play another pack), each run in the directory this is
# started from. Every build plays the same game, so the release one plays it fastest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
player=${TAVO_PLAYER:-}
if [ -z "$player" ]; then
  player=$root/build/release/platform/desktop/tavo_player
  if ! built=$(cd "$root" && ([ -f build/release/CMakeCache.txt ] || cmake --preset release) 2>&1 &&
    cmake --build build/release --target tavo_player 2>&1); then
    echo "$built" >&2
    exit 1
  fi
fi
won=0
failed=()
for world in 1 2 3 4 5; do
  for level in 1 2 3 4 5 6 7 8 9 10; do
    line=$("$player" --levels "$world-$level" --no-progress "$@" | grep '^level ' || true)
    echo "${line:-level $world-$level  no report}"
    case "$line" in
      *" won "*) won=$((won + 1)) ;;
      *) failed+=("$world-$level") ;;
    esac
  done
done
echo "play-all: $won of 50 levels won"
if [ ${#failed[@]} -gt 0 ]; then
  echo "play-all: not won: ${failed[*]}" >&2
  exit 1
fi

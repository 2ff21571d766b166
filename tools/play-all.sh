#!/usr/bin/env bash
# CI: plays every sample level with the headless player and fails when a level cannot be won within its
# attempts. Uses the debug build of tools/test.sh (built here when missing); extra arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
player=${TAVO_PLAYER:-build/debug/platform/desktop/tavo_player}
if [ ! -x "$player" ]; then
  cmake --preset debug >/dev/null
  cmake --build build/debug --target tavo_player
fi
exec "$player" --all --no-progress "$@"

#!/usr/bin/env bash
# Sets up the machine, builds the release configuration and runs the headless player; every argument goes to
# the player (try --help). The player runs in the directory this is started from, so a relative --assets,
# --script or --record path means what it says there. The build's progress and errors go to stderr, the
# player's report to stdout. CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
if [ ! -x "$root/build/release/platform/desktop/tavo_player" ]; then
  echo "play: the first run builds the release configuration (a few minutes on 8 cores)" >&2
fi
if ! configure_log=$(cd "$root" && cmake --preset release 2>&1); then
  echo "$configure_log" >&2
  echo "play: configuring the build failed (see above)" >&2
  exit 1
fi
if ! (cd "$root" && cmake --build --preset release) >&2; then
  echo "play: the build failed (see above)" >&2
  exit 1
fi
exec "$root/build/release/platform/desktop/tavo_player" "$@"

#!/usr/bin/env bash
# Sets up the machine, builds the release configuration and runs the headless player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --workflow --preset release >/dev/null
exec build/release/platform/desktop/tavo_player "$@"

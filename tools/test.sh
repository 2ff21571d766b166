#!/usr/bin/env bash
# Sets up the machine, builds the debug configuration and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --workflow --preset debug

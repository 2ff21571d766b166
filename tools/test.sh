#!/usr/bin/env bash
# Sets up the machine, builds the debug configuration and runs every test. The build shows its progress;
# CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs and CTEST_PARALLEL_LEVEL the tests' (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if [ ! -d build/debug ]; then
  echo "test: the first run builds the debug configuration and the tests (a few minutes on 8 cores)"
fi
cmake --preset debug
cmake --build --preset debug
ctest --preset debug -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}"

#!/usr/bin/env bash
# Builds everything and runs every test (unit, integration; GUI tests under Xvfb where built).
# QV_WERROR=ON in the environment turns every compiler warning into an error (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR="${QV_WERROR:-OFF}"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

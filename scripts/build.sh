#!/usr/bin/env bash
# Configures and builds the station, the forms library, the tests and the benchmarks.
# BUILD_DIR (default: build/ in the checkout) and BUILD_TYPE may be set.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" -j "$(nproc)"

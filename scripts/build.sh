#!/usr/bin/env bash
# Configures and builds into one build folder. With no arguments it builds everything: the
# station, the forms library, the tests and the benchmarks; arguments name the targets to build
# instead (run-station.sh asks for the program and the forms library only).
# BUILD_DIR (default: build/ in the checkout) and BUILD_TYPE may be set.
#
# Both commands share the folder and its configuration, so whatever one of them built, the
# other finds done: the tests after a first run rebuild none of the program's libraries.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$build" -j "$(nproc)" "${targets[@]}"

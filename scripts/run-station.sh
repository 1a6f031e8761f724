#!/usr/bin/env bash
# Installs what is missing, builds the program and the forms library (not the tests and the
# benchmarks), prepares the station's data folder (settings, an embedded database and the
# quick-help file) when it is not there yet, and starts the station. With no display, it runs
# under a virtual one (Xvfb).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
bash "$root/scripts/deps.sh"
BUILD_DIR="$build" bash "$root/scripts/build.sh" TarvoVidaSV QBN_Forms

export TARVO_HOME="${TARVO_HOME:-$HOME/.local/share/TarvoVidaSV}"
mkdir -p "$TARVO_HOME"
chmod 700 "$TARVO_HOME"
# A new database gets the demonstration configuration (eight machines on inputs 1..8) in the
# same run that creates it; create-db.sh never touches an existing file.
if [ ! -f "$TARVO_HOME/bazy/tarvominidb.fdb" ]; then
    echo "Preparing a new station database with a demonstration configuration in $TARVO_HOME/bazy"
    bash "$root/scripts/create-db.sh" --data "$root/db/demo-config.sql" "$TARVO_HOME/bazy/tarvominidb.fdb"
fi
# The repository's quick help for the supervisor editor; an installation's own file stays.
[ -e "$TARVO_HOME/tarvominiff.bin" ] || cp "$root/data/tarvominiff.bin" "$TARVO_HOME/tarvominiff.bin"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bin/TarvoVidaSV" "$@"
fi
exec "$build/bin/TarvoVidaSV" "$@"

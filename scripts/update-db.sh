#!/usr/bin/env bash
# Runs an update script on an existing station database, by default the one that gives it the
# report indexes a new database has (db/update-report-indexes.sql). The update scripts are
# written to be run again harmlessly, so running this twice is fine.
#
#   scripts/update-db.sh <database> [update.sql]
#
# <database> is a file path (the embedded engine, as the station opens it) or host:path for a
# server. The user is ISC_USER (SYSDBA when unset); a server's password goes in ISC_PASSWORD,
# never on a command line. The station must not have the file open: the embedded engine lets one
# process at a time use it.
set -euo pipefail

prog=$(basename -- "$0")

die() {
    printf '%s: %s\n' "$prog" "$*" >&2
    exit 1
}

if [[ $# -lt 1 || $# -gt 2 || -z ${1:-} ]]; then
    printf 'usage: %s <database> [update.sql]\n' "$prog" >&2
    exit 2
fi

script_dir=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
target=$1
update=${2:-$(dirname -- "$script_dir")/db/update-report-indexes.sql}

# The name ends up inside an SQL string literal.
case $target in
    *"'"*) die "refusing a name with a single quote: $target" ;;
    *$'\n'* | *$'\r'*) die "refusing a name with a line break" ;;
esac
# A plain path must name an existing file: Firebird would otherwise report a missing file only
# after a confusing connect error. A relative one is made absolute for clear messages.
if [[ $target != *:* ]]; then
    [[ $target == /* ]] || target=$PWD/$target
    [[ -f $target ]] || die "no database file at $target"
fi
[[ -f $update && -r $update ]] || die "update script not readable: $update"
command -v isql-fb >/dev/null 2>&1 || die "isql-fb not found (package firebird3.0-utils)"

export ISC_USER=${ISC_USER:-SYSDBA}
log=$(mktemp)
trap 'rm -f -- "$log"' EXIT

# Fed through stdin so the script's path never has to be quoted in SQL; -bail stops at the first
# failing statement, and the block that failed is rolled back with its transaction.
rc=0
{
    printf "CONNECT '%s';\n" "$target"
    cat -- "$update"
} | isql-fb -q -bail >"$log" 2>&1 || rc=$?

if [[ $rc -ne 0 ]] || grep -qE 'Statement failed|SQLSTATE|^Use CONNECT' "$log"; then
    cat -- "$log" >&2
    die "updating $target with $update failed (isql-fb exit $rc)"
fi
printf '%s: updated %s with %s\n' "$prog" "$target" "$update"

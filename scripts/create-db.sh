#!/usr/bin/env bash
# Creates a new, prepared Firebird database file through the embedded engine.
#
#   scripts/create-db.sh [--data data.sql] <target.fdb> [schema.sql]
#
# schema.sql defaults to db/tarvominidb.sql beside this script's folder;
# pass db/fotobase.sql for the photo database. --data runs a further script
# (rows to store, e.g. db/demo-config.sql) right after the schema, so it only
# ever reaches the database being created. An existing file is never
# touched. The database is built under a temporary name in the target's
# folder and only linked to the target name once the whole schema (and the
# data, if any) went in, so a file at the target name is always complete and
# a failure leaves nothing behind.
set -euo pipefail

prog=$(basename -- "$0")

die() {
    printf '%s: %s\n' "$prog" "$*" >&2
    exit 1
}

usage() {
    printf 'usage: %s [--data data.sql] <target.fdb> [schema.sql]\n' "$prog" >&2
    exit 2
}

data=
if [[ ${1:-} == --data ]]; then
    [[ $# -ge 2 && -n $2 ]] || usage
    data=$2
    shift 2
fi
if [[ $# -lt 1 || $# -gt 2 || -z ${1:-} ]]; then
    usage
fi

script_dir=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
target=$1
schema=${2:-$script_dir/../db/tarvominidb.sql}

# Firebird resolves a relative name itself; an absolute one makes the
# messages unambiguous. It is checked whole, since the current folder is
# part of it.
if [[ $target == /* ]]; then
    target_abs=$target
else
    target_abs=$PWD/$target
fi

# The path ends up inside an SQL string literal, and Firebird reads
# "name:path" as a server name, so neither may slip through.
case $target_abs in
    *"'"*) die "refusing a path with a single quote: $target_abs" ;;
    *:*) die "refusing a path with a colon (Firebird would take it as host:path): $target_abs" ;;
    *$'\n'* | *$'\r'*) die "refusing a path with a line break" ;;
esac
case $target_abs in
    */) die "target is a folder, not a file: $target" ;;
esac

[[ -f $schema && -r $schema ]] || die "schema file not readable: $schema"
[[ -z $data || ( -f $data && -r $data ) ]] || die "data file not readable: $data"
command -v isql-fb >/dev/null 2>&1 || die "isql-fb not found (package firebird3.0-utils)"

# -e misses a dangling symlink, which Firebird would follow.
if [[ -e $target_abs || -L $target_abs ]]; then
    die "$target_abs already exists; not overwriting it"
fi

target_dir=$(dirname -- "$target_abs")
mkdir -p -- "$target_dir"

# Owner-only from the first byte: the file holds password hashes.
umask 077

# isql refuses to create over an existing file, so a name that is merely
# unused (-u) is enough here.
work=$(mktemp -u -- "$target_dir/.create-db.XXXXXXXX")
log=$(mktemp)
cleanup() {
    local rc=$?
    rm -f -- "$log" "$work"
    exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Fed through stdin so the schema's own path never has to be quoted in SQL.
# -bail stops at the first failing statement and makes isql exit non-zero.
rc=0
{
    printf 'SET SQL DIALECT 3;\n'
    printf "CREATE DATABASE '%s' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1250;\n" "$work"
    cat -- "$schema"
    if [[ -n $data ]]; then
        # A schema that ends without a line break must not swallow the first line here.
        printf '\n'
        cat -- "$data"
    fi
} | isql-fb -q -bail >"$log" 2>&1 || rc=$?

# An error line counts even with a zero exit code: better a refused database
# than one missing a table nobody notices until the program needs it.
if [[ $rc -ne 0 ]] || grep -qE 'Statement failed|SQLSTATE|^Use CONNECT' "$log"; then
    cat -- "$log" >&2
    die "creating $target_abs failed (isql-fb exit $rc); nothing was left behind"
fi
[[ -f $work ]] || die "isql-fb reported success but created no file"

chmod 600 -- "$work"

# A hard link fails when the target appeared meanwhile, so a file someone
# else created is never replaced. Filesystems without hard links get the
# closest equivalent, a no-clobber move checked afterwards.
if ! ln -- "$work" "$target_abs" 2>/dev/null; then
    [[ -e $target_abs || -L $target_abs ]] && die "$target_abs appeared while the database was being built; left it alone"
    mv -n -- "$work" "$target_abs"
    [[ -e $work ]] && die "could not move the new database to $target_abs"
fi
rm -f -- "$work"

if [[ -n $data ]]; then
    printf '%s: created %s from %s and %s\n' "$prog" "$target_abs" "$schema" "$data"
else
    printf '%s: created %s from %s\n' "$prog" "$target_abs" "$schema"
fi

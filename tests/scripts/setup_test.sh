#!/usr/bin/env bash
# The set-up script against a cache folder of its own: the amalgamation is unpacked and
# checked against the pinned tarball on every run, a second run changes nothing, a failed
# fetch leaves no folder behind, the packages asked for include openssl and sqlite3, and a
# user who is not root and has no sudo is told what to run. Debian's package tools, npm and
# id are stood in for by small scripts, so nothing is installed or downloaded.
set -uo pipefail

SETUP="$(cd "$(dirname "$0")/../.." && pwd)/scripts/setup.sh"
TGZ=commapp-sqlcipher-amalgamation-4.5.5.tgz
REAL_TGZ="${TABLORIA_CACHE:-$HOME/.cache/tabloria}/$TGZ"
if [ ! -f "$REAL_TGZ" ]; then
  echo "setup_test: $REAL_TGZ is missing (the build's set-up fetches it)" >&2
  exit 1
fi

source "$(dirname "$0")/check_support.sh"

# Stand-ins: every package installed (or none, with NONE_INSTALLED=1), apt-get and npm that
# only log, an npm that fails with NPM_FAILS=1, and id that answers ID_U when set.
FAKE="$WORK/fake"
mkdir -p "$FAKE"
cat >"$FAKE/dpkg-query" <<'SH'
#!/bin/sh
[ "${NONE_INSTALLED:-0}" = 1 ] && exit 1
printf 'install ok installed'
SH
cat >"$FAKE/apt-get" <<'SH'
#!/bin/sh
echo "apt-get $*" >>"$APT_LOG"
SH
cat >"$FAKE/npm" <<'SH'
#!/bin/sh
[ "${NPM_FAILS:-0}" = 1 ] && { echo "npm: network down" >&2; exit 1; }
cp "$REAL_TGZ" .
SH
cat >"$FAKE/id" <<'SH'
#!/bin/sh
if [ "$1" = "-u" ] && [ -n "${ID_U:-}" ]; then echo "$ID_U"; else exec /usr/bin/id "$@"; fi
SH
chmod +x "$FAKE"/*
export REAL_TGZ APT_LOG="$WORK/apt.log"

run_setup() {  # run_setup <cache> [VAR=value...]: stdout to $WORK/out, stderr to $WORK/err
  local cache=$1
  shift
  env "$@" TABLORIA_CACHE="$cache" PATH="$FAKE:$PATH" bash "$SETUP" >"$WORK/out" 2>"$WORK/err"
}
same_as_tarball() {  # same_as_tarball <dir>
  local f
  for f in sqlite3.c sqlite3.h sqlite3ext.h; do
    tar -xzOf "$REAL_TGZ" "package/src/$f" | cmp -s - "$1/$f" || return 1
  done
}
stamp() { stat -c '%i %Y %s' "$1"/sqlite3.c "$1"/sqlite3.h "$1"/sqlite3ext.h; }
no_scratch_left() {
  local p
  for p in "$1"/fetch.* "$1"/unpack.* "$1"/*.new; do [ -e "$p" ] && return 1; done
  return 0
}

# ---- a first run unpacks; a second changes nothing and says nothing ------------------------
cache="$WORK/c1"
mkdir -p "$cache"
cp "$REAL_TGZ" "$cache/"
run_setup "$cache"
check "first run succeeds" test $? -eq 0
check "the last line is the sources folder" test "$(tail -n 1 "$WORK/out")" = "$cache/sqlcipher-4.5.5"
check "the unpacked files are the tarball's" same_as_tarball "$cache/sqlcipher-4.5.5"
before=$(stamp "$cache/sqlcipher-4.5.5")
run_setup "$cache"
check "second run succeeds" test $? -eq 0
check "second run prints only the folder" test "$(cat "$WORK/out")" = "$cache/sqlcipher-4.5.5"
check "second run writes nothing" test "$(stamp "$cache/sqlcipher-4.5.5")" = "$before"

# ---- an unpacked file that no longer matches is unpacked again ----------------------------
echo "/* edited */" >>"$cache/sqlcipher-4.5.5/sqlite3.c"
run_setup "$cache"
check "an edited source is unpacked again" same_as_tarball "$cache/sqlcipher-4.5.5"
rm "$cache/sqlcipher-4.5.5/sqlite3ext.h"
run_setup "$cache"
check "a missing source is unpacked again" same_as_tarball "$cache/sqlcipher-4.5.5"

# ---- a damaged tarball is fetched again; a failed fetch leaves nothing ----------------------
printf 'not the tarball' >"$cache/$TGZ"
run_setup "$cache"
check "a damaged tarball is fetched again" cmp -s "$REAL_TGZ" "$cache/$TGZ"
check "and its sources stay the tarball's" same_as_tarball "$cache/sqlcipher-4.5.5"
cache="$WORK/c2"
mkdir -p "$cache"
run_setup "$cache" NPM_FAILS=1
check "a failed fetch fails the set-up" test $? -ne 0
check "a failed fetch leaves no folder" no_scratch_left "$cache"
check "a failed fetch leaves no tarball" test ! -e "$cache/$TGZ"

# ---- the packages: openssl and the sqlite3 shell among them ---------------------------------
: >"$APT_LOG"
run_setup "$WORK/c3" NONE_INSTALLED=1 ID_U=0
check "as root the missing packages are installed" grep -q '^apt-get install' "$APT_LOG"
check "openssl is installed" grep -Eq '^apt-get install .* openssl( |$)' "$APT_LOG"
check "the sqlite3 shell is installed" grep -Eq '^apt-get install .* sqlite3( |$)' "$APT_LOG"

# ---- not root and no sudo: told what to run, nothing tried ----------------------------------
: >"$APT_LOG"
bare="$WORK/bare"  # a PATH with no sudo on it
mkdir -p "$bare"
for tool in grep; do ln -s "$(command -v "$tool")" "$bare/$tool"; done
cp "$FAKE"/dpkg-query "$FAKE"/npm "$FAKE"/id "$bare/"
env NONE_INSTALLED=1 ID_U=1000 TABLORIA_CACHE="$WORK/c4" PATH="$bare" /bin/bash "$SETUP" >"$WORK/out" 2>"$WORK/err"
check "without root or sudo the set-up fails" test $? -ne 0
check "it names the command to run as root" grep -q 'apt-get install -y --no-install-recommends .*openssl' "$WORK/err"
check "it says why" grep -q 'sudo is not available' "$WORK/err"
check "it tries no install" test ! -s "$APT_LOG"

check_summary

#!/usr/bin/env bash
# The layers, read from the libraries' symbols: a library may use only the symbols of itself
# and of the libraries it links (which its layer in cmake/Tabloria.cmake must allow). A call
# into another library, made with a declaration written by hand instead of an include, passes
# the include check and links (the program and the tests link every library); here it fails.
#
#   scripts/check-link-layers.sh <nm> <table> [<stamp>]
#
# <table> has a line per library: its name, its file, then the libraries it may use: itself
# and those it links ("*": any). The build writes it (layers/libraries.txt in the build folder)
# and runs this after every change of a library; <stamp> is touched when the layers hold.
set -euo pipefail
nm_tool=$1
table=$2
stamp=${3:-}

# "L <library> <allowed...>", then "D <library> <symbol>" for each symbol it defines (weak
# ones aside: every library that uses an inline function or template keeps a copy) and
# "U <library> <symbol>" for each it needs.
while read -r name file allowed; do
  [ -n "$name" ] || continue
  echo "L $name $allowed"
  "$nm_tool" -g -P "$file" | awk -v lib="$name" '
    NF >= 2 && $2 == "U" { print "U", lib, $1 }
    NF >= 3 && $2 ~ /^[TDBRGSC]$/ { print "D", lib, $1 }'
done <"$table" | awk '
  $1 == "L" { for (i = 3; i <= NF; i++) allowed[$2, $i] = 1; next }
  $1 == "D" { defines[$2, $3] = 1; if (!($3 in owner)) owner[$3] = $2; next }
  $1 == "U" { needs[++n] = $2 " " $3 }
  END {
    bad = 0
    for (i = 1; i <= n; i++) {
      split(needs[i], f, " ")
      lib = f[1]; sym = f[2]
      if ((lib, sym) in defines || !(sym in owner)) continue
      if ((lib, "*") in allowed || (lib, owner[sym]) in allowed) continue
      key = lib " " owner[sym] " " sym
      if (key in seen) continue
      seen[key] = 1
      print lib, owner[sym], sym
      bad++
    }
    exit bad > 0
  }' >"$table.violations" && status=0 || status=$?

if [ "$status" -ne 0 ]; then
  count=$(wc -l <"$table.violations")
  if [ "$count" -eq 0 ]; then
    echo "The libraries' symbols could not be read (with $nm_tool, from $table)." >&2
    rm -f "$table.violations"
    exit 1
  fi
  echo "The libraries break the layers ($count symbols): a library uses a symbol defined only in" >&2
  echo "a library it does not link (see the layers in cmake/Tabloria.cmake):" >&2
  head -n 40 "$table.violations" | while read -r lib owner sym; do
    echo "  $lib uses $(echo "$sym" | c++filt), defined in $owner" >&2
  done
  rm -f "$table.violations"
  exit 1
fi
rm -f "$table.violations"
if [ -n "$stamp" ]; then touch "$stamp"; fi

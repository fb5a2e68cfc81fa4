#!/usr/bin/env bash
# Refuses an include that climbs with "..", quoted or in angle brackets ("../x/X.h",
# <platform/../mainwindow/X.h>): through the links of a library's include folder it would reach
# any folder of the tree and pass by the layers (cmake/Tabloria.cmake). The configure runs it
# once over every library's files, the build again after each edit of one.
#
#   scripts/check-include-paths.sh <list of files> [<stamp>]
#
# <stamp> is touched when no file has such an include.
set -euo pipefail
list=$1
stamp=${2:-}
climbing='^[[:space:]]*#[[:space:]]*include[[:space:]]*("([^"]*/)?\.\.(/[^"]*)?"|<([^>]*/)?\.\.(/[^>]*)?>)'
# Judged by what grep prints: xargs splits a long list over several greps and reports only
# that one of them found nothing.
found=$(tr '\n' '\0' <"$list" | xargs -0 grep -n -H -E "$climbing" || true)
if [ -n "$found" ]; then
  echo "$found" | while IFS= read -r hit; do
    echo "$hit" | sed -E 's/^([^:]*:[0-9]+):[[:space:]]*(.*)$/\1: \2 climbs with "..": name the file from the top of the tree (folder\/File.h)/' >&2
  done
  echo "The layers in cmake/Tabloria.cmake say which folders a library may include." >&2
  exit 1
fi
if [ -n "$stamp" ]; then touch "$stamp"; fi

#!/usr/bin/env bash
# The configure step refuses a quoted include that climbs with ".." (cmake/Tabloria.cmake);
# this repeats the check in the build, after an edit that the configure step does not see.
#
#   scripts/check-include-paths.sh <list of files> <stamp>
set -euo pipefail
list=$1
stamp=$2
if found=$(tr '\n' '\0' <"$list" | xargs -0 grep -n -H -E \
             '^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*/)?\.\.(/[^"]*)?"'); then
  echo "$found" | while IFS= read -r hit; do
    echo "$hit" | sed -E 's/^([^:]*:[0-9]+):[[:space:]]*(.*)$/\1: \2 climbs with "..": name the file from the top of the tree (folder\/File.h)/' >&2
  done
  echo "The layers in cmake/Tabloria.cmake say which folders a library may include." >&2
  exit 1
fi
touch "$stamp"

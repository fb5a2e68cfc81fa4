#!/usr/bin/env bash
# The includes of the libraries' files, read before anything compiles them:
# - an include of a library's folder that the layers do not allow the file's library
#   (a window including another window, a lower folder a higher one) is refused with the
#   rule it breaks, given by <rules>, a table "<library> <folder> <rule>" that the configure
#   writes from the layers in cmake/Tabloria.cmake; a file's library is its first folder
#   under <top>;
# - an include that climbs with "..", quoted or in angle brackets ("../x/X.h",
#   <platform/../mainwindow/X.h>), is refused: through the links of a library's include
#   folder it would reach any folder of the tree and pass by the layers;
# - an include that does not name its file in quotes or angle brackets (a macro, a line
#   continued with a backslash) is refused: what it includes is known only to the compiler,
#   and a macro may hold a path of any folder or a climbing one.
# #include_next and #import are read as #include.
# The configure runs it once over every library's files, the build again after each edit of
# one, before the libraries compile.
#
#   scripts/check-include-paths.sh [--layers <rules> <top>] <list of files> [<stamp>]
#
# <stamp> is touched when no file has such an include.
set -euo pipefail
rules=
top=
if [ "${1:-}" = "--layers" ]; then
  rules=$2
  top=$3
  shift 3
fi
list=$1
stamp=${2:-}
refused=0

# Judged by what grep prints: xargs splits a long list over several greps and reports only
# that one of them found nothing.
if [ -n "$rules" ]; then
  includes='^[[:space:]]*#[[:space:]]*(include|include_next|import)[[:space:]]*["<][^/">]+/'
  found=$(tr '\n' '\0' <"$list" | xargs -0 grep -n -H -E "$includes" || true)
  broken=$(awk -v top="${top%/}/" '
    NR == FNR { rule = $0; sub(/^[^ ]+ [^ ]+ /, "", rule); rules[$1 " " $2] = rule; next }
    {
      # <file>:<line>:<text>; the file is named from the top of the tree.
      match($0, /:[0-9]+:/)
      file = substr($0, 1, RSTART - 1)
      where = substr($0, 1, RSTART + RLENGTH - 2)
      text = substr($0, RSTART + RLENGTH)
      if (index(file, top) != 1) next
      shown = substr(file, length(top) + 1)
      library = shown; sub(/\/.*/, "", library)
      folder = text; sub(/^[^"<]*["<]/, "", folder); sub(/\/.*/, "", folder)
      sub(/^[[:space:]]*/, "", text)
      if ((library " " folder) in rules)
        print shown substr(where, length(file) + 1) ": " text ": " rules[library " " folder]
    }' "$rules" <(printf '%s\n' "$found"))
  if [ -n "$broken" ]; then
    echo "$broken" >&2
    refused=1
  fi
fi

# refuse_matching <pattern> <advice>: says each line of the listed files that matches, where it
# is, and the advice (a sed replacement's text); fails when none does.
refuse_matching() {
  local found
  found=$(tr '\n' '\0' <"$list" | xargs -0 grep -n -H -E "$1" || true)
  [ -n "$found" ] || return 1
  echo "$found" | while IFS= read -r hit; do
    echo "$hit" | sed -E "s/^([^:]*:[0-9]+):[[:space:]]*(.*)\$/\\1: \\2 $2/" >&2
  done
}
climbing='^[[:space:]]*#[[:space:]]*(include|include_next|import)[[:space:]]*("([^"]*/)?\.\.(/[^"]*)?"|<([^>]*/)?\.\.(/[^>]*)?>)'
if refuse_matching "$climbing" 'climbs with "..": name the file from the top of the tree (folder\/File.h)'; then
  echo "The layers in cmake/Tabloria.cmake say which folders a library may include." >&2
  refused=1
fi
unnamed='^[[:space:]]*#[[:space:]]*(include|include_next|import)([^_[:alnum:]"<]|$)[[:space:]]*([^[:space:]"<]|$)'
if refuse_matching "$unnamed" 'names no file: write the file itself in quotes or angle brackets, from the top of the tree (folder\/File.h), on one line, so the layers can be checked'; then
  refused=1
fi
if [ "$refused" -ne 0 ]; then exit 1; fi
if [ -n "$stamp" ]; then touch "$stamp"; fi

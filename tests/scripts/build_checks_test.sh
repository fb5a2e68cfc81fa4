#!/usr/bin/env bash
# The build's guards of the layers, against the real scripts and build folder: an include that
# climbs with "..", quoted or in angle brackets, is refused (also in a list long enough for
# xargs to split); the program and every test program link only after both layer checks; a
# library sees (includes and uses the symbols of) exactly the libraries it links; a folder of
# code that nothing builds stops the configure.
#
#   build_checks_test.sh <source folder> <build folder> <ninja> <cmake>
set -uo pipefail
SRC=$1
BUILD=$2
NINJA=$3
CMAKE=$4
CHECK="$SRC/scripts/check-include-paths.sh"

source "$(dirname "$0")/check_support.sh"

# ---- includes that climb -------------------------------------------------------------------

refuses() {  # refuses <list>: the include check fails on the files of <list>
  ! bash "$CHECK" "$1" 2>/dev/null
}
accepts() {
  bash "$CHECK" "$1" 2>/dev/null
}
while IFS='|' read -r verdict line; do
  printf '%s\n' "$line" >"$WORK/case.h"
  echo "$WORK/case.h" >"$WORK/case.txt"
  if [ "$verdict" = refuse ]; then
    check "refuses: $line" refuses "$WORK/case.txt"
  else
    check "accepts: $line" accepts "$WORK/case.txt"
  fi
done <<'CASES'
refuse|#include "../maintenance/X.h"
refuse|#include "transfer/../maintenance/X.h"
refuse|#include <platform/../mainwindow/ControlTable.h>
refuse|  #  include <../platform/Color.h>
refuse|#include<platform/./../app/X.h>
accept|#include "platform/Color.h"
accept|#include <QtCore/QString>
accept|#include "report/Page..h"
accept|// #include "../x.h"
CASES

# A list longer than one grep takes: the climbing include sits in the first of xargs' batches.
mkdir -p "$WORK/many"
echo '#include <platform/../app/X.h>' >"$WORK/many/0.h"
for i in $(seq 1 3000); do : >"$WORK/many/a_file_name_long_enough_to_fill_a_command_line_$i.h"; done
find "$WORK/many" -name '*.h' | sort >"$WORK/many.txt"
check "refuses in a list that xargs splits" refuses "$WORK/many.txt"

# ---- the program and the test programs link after the checks -------------------------------

links_after_checks() {  # links_after_checks <target>
  local inputs
  inputs=$("$NINJA" -C "$BUILD" -t inputs "$1") || return 1
  grep -qx 'layers/includes-checked' <<<"$inputs" && grep -qx 'layers/symbols-checked' <<<"$inputs"
}
programs=$("$NINJA" -C "$BUILD" -t targets all | sed -n -E 's#^(tests/tests_[a-z]+):.*#\1#p')
check "test programs found" test -n "$programs"
for program in tabloria $programs; do
  check "$program links after the layer checks" links_after_checks "$program"
done

# ---- a library sees the libraries it links, and no others ----------------------------------

linked() {  # linked <library>: the libraries it links, directly or through others, one a line
  "$NINJA" -C "$BUILD" -t query "cmake_object_order_depends_target_$1" |
    sed -n -E 's/^ *\|\| cmake_object_order_depends_target_([a-z]+)$/\1/p' | grep -vx sqlcipher
}
sees_what_it_links() {  # sees_what_it_links <library> <allowed...>
  local library=$1
  shift
  local expected included symbols
  expected=$({ echo "$library"; linked "$library"; } | sort -u)
  included=$(ls "$BUILD/include/$library" | sort -u)
  symbols=$(printf '%s\n' "$@" | grep -vx sqlcipher | sort -u)
  [ "$included" = "$expected" ] && [ "$symbols" = "$expected" ]
}
while read -r library _file allowed; do
  case $library in sqlcipher | wiring) continue ;; esac
  # shellcheck disable=SC2086
  check "$library sees what it links" sees_what_it_links "$library" $allowed
done <"$BUILD/layers/libraries.txt"

# ---- a folder of code that nothing builds --------------------------------------------------

# configure_refuses <folder>: the tree with a file of code in <folder> (relative to the top)
# does not configure, and says which folder nothing builds.
configure_refuses() {
  local folder=$1 tree="$WORK/tree-${1//\//-}"
  mkdir -p "$tree/tests"
  for entry in "$SRC"/*; do
    case $(basename "$entry") in build* | tests) ;; *) ln -s "$entry" "$tree/" ;; esac
  done
  for entry in "$SRC"/tests/*; do ln -s "$entry" "$tree/tests/"; done
  mkdir -p "$tree/$folder"
  echo 'int unbuilt = 0;' >"$tree/$folder/Unbuilt.cpp"
  ! "$CMAKE" -S "$tree" -B "$tree/build" -G Ninja >"$tree.log" 2>&1 &&
    grep -q "nothing builds the folder $(basename "$folder")/" "$tree.log"
}
# The configures run side by side: each spends most of its time finding Qt.
configure_refuses extra & top=$!
configure_refuses tests/extra & tests=$!
wait $top
check "a new top-level folder stops the configure" test $? -eq 0
wait $tests
check "a new test folder stops the configure" test $? -eq 0

check_summary

#!/usr/bin/env bash
# The build's guards of the layers, against the real scripts and build folder: an include of a
# folder the layers refuse is refused with the rule it breaks; an include that climbs with
# "..", quoted or in angle brackets, is refused (also in a list long enough for
# xargs to split); the program and every test program link only after both layer checks; a
# library sees (includes and uses the symbols of) exactly the libraries it links; a file of
# code that nothing builds, at any depth of a new folder or under any C or C++ name in a known
# one, stops the configure, and names the list of what is not compiled (data, documentation,
# files only included), which it passes by with hidden files; a library's folder behind a link
# is built and checked like any other; a link the layers refuse is refused wherever it is
# written, naming the library that links; an include that names no file (a macro) is refused; an
# engine whose text the build changes stands elsewhere, or whose flags take the bit of our mark,
# is refused. The configures use the build's own engine folder, wherever the per-user cache
# lies, or a scratch copy of it.
#
#   build_checks_test.sh <source folder> <build folder> <ninja> <cmake> <engine folder>
set -uo pipefail
SRC=$1
BUILD=$2
NINJA=$3
CMAKE=$4
ENGINE=$5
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
refuse|#include TB_H
refuse|#include_next <platform/../app/X.h>
refuse|#include \
accept|#include "platform/Color.h"
accept|#include <QtCore/QString>
accept|#include "report/Page..h"
accept|// #include "../x.h"
CASES

# An include of a folder that the file's library may not include: refused with the rule, read
# from the table the configure wrote.
layer_says() {  # layer_says <file> <include> <said>: the check of <file> holding <include>
  local tree="$WORK/layered" said shown=${2#"${2%%[![:space:]]*}"}
  rm -rf "$tree"
  mkdir -p "$(dirname "$tree/$1")"
  printf '%s\n' "$2" >"$tree/$1"
  echo "$tree/$1" >"$WORK/layered.txt"
  if said=$(bash "$CHECK" --layers "$BUILD/layers/rules.txt" "$tree" "$WORK/layered.txt" 2>&1); then
    [ -z "$3" ]
  else
    [ -n "$3" ] && grep -qF "$1:1: $shown: $3" <<<"$said"
  fi
}
while IFS='|' read -r file line said; do
  verdict=accepts
  if [ -n "$said" ]; then verdict=refuses; fi
  check "$verdict $file: $line" layer_says "$file" "$line" "$said"
done <<'CASES'
designers/Sideways.cpp|#include "records/RecordFields.h"|designers/ is a window; a window includes no other window (records/ is one): windows meet through a hook
app/core/Upward.h|  #  include <mainwindow/WMain.h>|app/ is the layer of the application's services, below mainwindow/ (a window): a lower folder never includes a higher one; it calls a hook
platform/db/Upward.cpp|#include "schema/Table.h"|platform/ is the ground (the one seam to the outside), below schema/ (a lower library): a lower folder never includes a higher one
controls/grid/Aside.cpp|#include "rtf/RTFReader.h"|controls/ is a lower library and may include only platform/, schema/; rtf/ is not among them
report/Up.cpp|#include "printing/X.h"|report/ is the report engine, below printing/ (a window): a lower folder never includes a higher one
designers/Down.cpp|#include "report/X.h"|
app/Own.cpp|#include "app/X.h"|
wiring/Top.cpp|#include "mainwindow/X.h"|
app/Qt.cpp|#include <QtCore/QString>|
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

# ---- the configure refuses code that nothing builds, and includes and links the layers refuse;
# ---- it passes by data, documentation and editors' lock files

# configure_says <verdict> <kind> <file> <text> <said>: the tree with <text> written to <file>
# (relative to the top) configures (<verdict> accept) or does not and says <said> (refuse;
# compared with runs of blanks made one, as CMake wraps its messages). <kind> is how <file> is
# made: "file", "appended" (<text> added at the end of the file as it is), "dangling" (a link
# to nowhere, as an editor's lock file is) or "linked" (its folder a link to a folder
# elsewhere); or "engine": the tree is left whole and the engine is
# a scratch copy edited as engine_edit <file> says. The folder that <file> is written into (a
# top folder, or one of tests/) is copied, the others linked, so nothing is written into the
# real tree.
# engine_edit <edit> <folder>: a copy of the engine in <folder>, edited as an upgrade might:
# "loop-moved", the text of vdbeSorterMerge()'s loop that the build changes moved into a
# function of its own after it; "bit-taken", a flag of FuncDef.funcFlags of a new name on the
# bit that marks a library's function.
engine_edit() {
  mkdir -p "$2"
  ln -s "$ENGINE/sqlite3.h" "$ENGINE/sqlite3ext.h" "$2/"
  case $1 in
    loop-moved)
      perl -0777 -pe 's/(\n  for\(;;\)\{\n    int res;\n    res = pTask->xCompare\(\n)/\n/;
                      my $loop = $1;
                      s/\nstatic int vdbeSorterSort\(/\nstatic void vdbeSorterElsewhere(SortSubtask *pTask){$loop  }\n}\n$&/' \
        "$ENGINE/sqlite3.c" >"$2/sqlite3.c"
      ;;
    bit-taken)
      perl -0777 -pe 's/(\n#define SQLITE_FUNC_TEST )/\n#define SQLITE_FUNC_RUNONLY  0x8000$1/' \
        "$ENGINE/sqlite3.c" >"$2/sqlite3.c"
      ;;
  esac
}
configure_says() {
  local verdict=$1 kind=$2 file=$3 text=$4 said=$5 tree engine=$ENGINE
  tree="$WORK/tree-$(tr '/#' '--' <<<"$file")"  # CMake takes no "#" in a build folder's path
  local first=${file%%/*} second=
  if [ "$first" = tests ]; then
    second=${file#tests/}
    second=${second%%/*}
  fi
  mkdir -p "$tree/tests"
  for entry in "$SRC"/*; do
    case $(basename "$entry") in
      build* | tests) ;;
      "$first") cp -r "$entry" "$tree/" ;;
      *) ln -s "$entry" "$tree/" ;;
    esac
  done
  for entry in "$SRC"/tests/*; do
    if [ "$(basename "$entry")" = "$second" ]; then
      cp -r "$entry" "$tree/tests/"
    else
      ln -s "$entry" "$tree/tests/"
    fi
  done
  mkdir -p "$(dirname "$tree/$file")"
  case $kind in
    dangling) ln -s "$tree/no-such-file" "$tree/$file" ;;
    linked)
      local elsewhere="$tree-elsewhere"
      mkdir -p "$elsewhere"
      printf '%s\n' "$text" >"$elsewhere/$(basename "$file")"
      rmdir "$(dirname "$tree/$file")"
      ln -s "$elsewhere" "$(dirname "$tree/$file")"
      ;;
    appended) printf '%s\n' "$text" >>"$tree/$file" ;;
    engine)
      engine="$tree-engine"
      engine_edit "$file" "$engine"
      ;;
    *) printf '%s\n' "$text" >"$tree/$file" ;;
  esac
  if "$CMAKE" -S "$tree" -B "$tree/build" -G Ninja -DSQLCIPHER_DIR="$engine" >"$tree.log" 2>&1; then
    [ "$verdict" = accept ]
  else
    [ "$verdict" = refuse ] &&
      tr -s ' \n' '  ' <"$tree.log" | grep -qF "$(printf '%s' "$said" | tr -s ' \n' '  ')"
  fi
}
# The configures run side by side: each spends most of its time finding Qt. Each passes by its
# own build folder inside the tree, whose generated code is no one's. A sideways include and a
# sideways link are refused with the layers' rule, not with "No such file or directory" from the
# compiler nor with "not built before it" for the order of the libraries. Data, documentation
# and an editor's lock file pass; a file named like code that is none of these is refused with
# where it belongs and with the list that declares what is not compiled.
pids=()
names=()
while IFS='|' read -r verdict kind file text said name; do
  configure_says "$verdict" "$kind" "$file" "$text" "$said" & pids+=($!)
  names+=("$name")
done <<'CASES'
refuse|file|extra/Unbuilt.cpp|int unbuilt = 0;|extra/Unbuilt.cpp: nothing builds the folder extra/|a new top-level folder stops the configure
refuse|file|extra/core/Unbuilt.cpp|int unbuilt = 0;|extra/core/Unbuilt.cpp: nothing builds the folder extra/|a nested folder of a new top-level folder stops the configure
refuse|file|tests/extra/UnbuiltTest.cpp|int unbuilt = 0;|tests/extra/UnbuiltTest.cpp: nothing builds the folder extra/|a new test folder stops the configure
refuse|file|tests/extra/cases/UnbuiltTest.cpp|TEST(Unbuilt, AlwaysFails) { FAIL(); }|tests/extra/cases/UnbuiltTest.cpp: nothing builds the folder extra/|a nested folder of a new test folder stops the configure
refuse|file|Unbuilt.cpp|int unbuilt = 0;|Unbuilt.cpp: nothing builds a file of code here|a file of code at the top stops the configure
refuse|file|designers/Sideways.cpp|#include "records/RecordFields.h"|designers/Sideways.cpp:1: #include "records/RecordFields.h": designers/ is a window; a window includes no other window (records/ is one)|a sideways include stops the configure with the rule
refuse|file|designers/CMakeLists.txt|tabloria_library(designers PUBLIC records app controls editors formattedtext schema platform)|designers links records, which its layer does not allow. designers/ is a window; a window includes no other window|a sideways link stops the configure with the rule
refuse|appended|CMakeLists.txt|target_link_libraries(platform PRIVATE mainwindow)|platform links mainwindow, which its layer does not allow. platform/ is the ground|a link written at the end of the top CMakeLists.txt, after the layers' checks, stops the configure with the rule
refuse|appended|schema/CMakeLists.txt|target_link_libraries(schema PRIVATE mainwindow)|schema links mainwindow, which its layer does not allow. schema/ is a lower library|a link written after a lower library's own names that library and the rule, not the order of the libraries
refuse|file|tests/schema/UnbuiltTest.cc|TEST(Unbuilt, AlwaysFails) { FAIL(); }|tests/schema/UnbuiltTest.cc: no target builds this file of code. A test program builds the .cpp and .h files under tests/schema/|a .cc test beside the others stops the configure
refuse|file|tests/schema/cases/UnbuiltTest.cxx|TEST(Unbuilt, AlwaysFails) { FAIL(); }|tests/schema/cases/UnbuiltTest.cxx: no target builds this file of code.|a .cxx test deeper in a test folder stops the configure
refuse|file|schema/Unbuilt.c|int unbuilt = 0;|schema/Unbuilt.c: no target builds this file of code. A library builds the .cpp and .h files under its folder|a .c file in a library stops the configure
refuse|file|mainwindow/pages/Unbuilt.hpp|int unbuilt = 0;|mainwindow/pages/Unbuilt.hpp: no target builds this file of code.|a .hpp header in a library stops the configure
refuse|file|bench/extra/bench_x.cpp|int unbuilt = 0;|bench/extra/bench_x.cpp: no target builds this file of code. A benchmark is one file bench/<name>.cpp|a benchmark in a folder of bench stops the configure
refuse|file|bench/support/Helper.cpp|int unbuilt = 0;|bench/support/Helper.cpp: no target builds this file of code. The benchmarks' shared code is bench/support/*.h|a source beside the benchmarks' headers stops the configure
refuse|file|tests/support/NewHelper.cpp|int unbuilt = 0;|tests/support/NewHelper.cpp: no target builds this file of code. The tests' shared code goes on testsupport|a helper beside the tests' own stops the configure
refuse|file|tests/tools/newtool/Tool.cpp|int main() { return 0; }|tests/tools/newtool/Tool.cpp: no target builds this file of code. A tool's files go on its target|a tool no target builds stops the configure
refuse|file|tests/scripts/x.cpp|int unbuilt = 0;|tests/scripts/x.cpp: no target builds this file of code. Tests go under tests/<library>/|a file of code among the test scripts stops the configure
refuse|file|third_party/Loose.cpp|int unbuilt = 0;|third_party/Loose.cpp: no target builds this file of code. The engine builds what third_party/sqlcipher/CMakeLists.txt lists|a file beside the engine's build stops the configure
refuse|file|cmake/Loose.cpp|int unbuilt = 0;|cmake/Loose.cpp: no target builds this file of code. Add it to a target's sources or remove it.|a file of code among the build's scripts stops the configure
refuse|file|Unbuilt.cc|int unbuilt = 0;|Unbuilt.cc: nothing builds a file of code here|a .cc file at the top stops the configure
refuse|file|platform/ColorTable.inl|{0, 0, 0},|platform/ColorTable.inl: no target builds this file of code. A library builds the .cpp and .h files under its folder (tabloria_library in cmake/Tabloria.cmake): give it one of those names. If it is data, documentation, or a file that another only includes (an .inl), declare it on TABLORIA_NOT_COMPILED in cmake/Tabloria.cmake instead.|an undeclared .inl names the list that declares what is only included
refuse|file|scripts/probe.c|int main(void) { return 0; }|scripts/probe.c: nothing builds the folder scripts/. A library's folder goes on TABLORIA_LIBRARIES, with its layer, in cmake/Tabloria.cmake. If it is data, documentation, or a file that another only includes (an .inl), declare it on TABLORIA_NOT_COMPILED|a .c among the scripts names the list that declares what is not compiled
refuse|linked|schema/linked/L.cpp|#include "app/X.h"|schema/linked/L.cpp:1: #include "app/X.h": schema/ is a lower library, below app/|a library's folder behind a link is built and checked like any other
refuse|file|schema/MacroUp.cpp|#include TB_H|schema/MacroUp.cpp:1: #include TB_H names no file|an include behind a macro stops the configure
refuse|engine|loop-moved||the loop of vdbeSorterMerge() is there once, but in vdbeSorterElsewhere(), not in vdbeSorterMerge()|a text the build changes in the engine, found in another function, stops the configure
refuse|engine|bit-taken||SQLITE_FUNC_RUNONLY (0x8000) takes a bit of FuncDef.funcFlags, which engine.c's TABLORIA_FUNC_LOADED (0x8000) marks|an engine flag on the bit of our mark stops the configure
accept|dangling|schema/.#TableCopy.cpp|||an editor's lock file (a dangling hidden link) is passed by
accept|file|tests/schema/data/sample.c|int fixture = 0;||a test's fixture named like code is passed by
accept|file|docs/snippets/AddPage.cpp|void addPage();||a documentation snippet is passed by
accept|file|docs/example.h|struct Example;||a header among the documentation is passed by
CASES
for i in "${!pids[@]}"; do
  wait "${pids[$i]}"
  check "${names[$i]}" test $? -eq 0
done

check_summary

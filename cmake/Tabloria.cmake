# Helpers shared by every folder's CMakeLists.

include(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/QtCode.cmake)

set(TABLORIA_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
set(TABLORIA_APP_LIBRARIES "" CACHE INTERNAL "")

# Tests and tools build at -O1: most of their time goes to compiling, and -O1 costs about what
# -O0 does while running the tests several times faster. It keeps __OPTIMIZE__ defined, so they
# reuse the precompiled header built at the program's level.
set(TABLORIA_FAST_BUILD_OPTIONS -O1)

# One lean precompiled header (cmake/tabloria_pch.h), built once by the target tabloria_pch and
# reused by every other (REUSE_FROM). A target that reuses it must compile with flags and
# definitions that agree with it on everything the header reads (same language level, -fPIC,
# __OPTIMIZE__); otherwise gcc ignores it with a warning (-Winvalid-pch). The tests reuse a second
# one that adds GoogleTest and Qt Test to it.
# Off by default: measured on 2 cores, loading the 140 MB header cost each unity batch about 2.4 s
# (more than half of it the kernel's, in page faults) and saved less than that, so a cold build
# took 21.9 minutes with it and about 15 without (batches of 16 files); gcc also writes a
# different header on every build, so ccache missed every file in a fresh clone.
option(TABLORIA_PCH "Build with the shared precompiled header" OFF)
function(tabloria_pch_target name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINK;OPTIONS" ${ARGN})
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name}.cpp CONTENT "// Builds the precompiled header.\n")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
  target_compile_options(${name} PRIVATE ${TABLORIA_WARNINGS} ${ARG_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()
# The Qt modules every library reaches through platform: Qt's headers read their definitions
# (QT_NETWORK_LIB ...), so the precompiled headers are built with all of them.
set(TABLORIA_QT_MODULES Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network Qt6::Xml)
if(TABLORIA_PCH)
  tabloria_pch_target(tabloria_pch HEADERS "<tabloria_pch.h>" LINK ${TABLORIA_QT_MODULES})
endif()

# tabloria_use_pch(<target> [<pch target>]): <target> reuses tabloria_pch or the one named.
function(tabloria_use_pch target)
  set(_from tabloria_pch)
  if(ARGC GREATER 1)
    set(_from ${ARGV1})
  endif()
  if(TABLORIA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${_from})
  endif()
endfunction()

# Unity batches: a target's files compile a batch at a time as one file, so the Qt and project
# headers that the batch shares are read once instead of once a file.
# Files of a batch share one scope, so names local to a file (static functions, anonymous
# namespaces) differ within a folder. TABLORIA_UNITY_BATCH is the batch size (0: off);
# TABLORIA_UNITY_BATCH_<target> sets one target's.
set(TABLORIA_UNITY_BATCH 32 CACHE STRING "Files per unity batch (0: unity builds off)")
# Headers that change often and that only some files of a target read. A target's files that
# read one (directly or through one of the target's own headers) batch apart from the others,
# so that an edit of it recompiles the batches of its readers and not their neighbours too.
set(TABLORIA_UNITY_APART formattedtext/FTDocument.h
    CACHE STRING "Headers whose readers compile in batches of their own")

# The file names among <names> that <file> includes, into <out> (true or false).
function(_tabloria_includes_any file names out)
  file(STRINGS ${file} _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(_line ${_lines})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" _included "${_line}")
    get_filename_component(_included ${_included} NAME)
    if(_included IN_LIST names)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Puts <target>'s files that read a header of TABLORIA_UNITY_APART into groups of at most
# <size> of their own, the other files into groups of at most <size> too, where that spares an
# edit of such a header at least half a batch of files.
function(_tabloria_unity_apart target size)
  set(_names)
  foreach(_header ${TABLORIA_UNITY_APART})
    get_filename_component(_name ${_header} NAME)
    list(APPEND _names ${_name})
  endforeach()
  get_target_property(_sources ${target} SOURCES)
  set(_headers ${_sources})
  list(FILTER _headers INCLUDE REGEX "\\.h$")
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  # A header of the target that includes one of the names counts as one of them.
  set(_grew TRUE)
  while(_grew)
    set(_grew FALSE)
    foreach(_header ${_headers})
      get_filename_component(_name ${_header} NAME)
      if(NOT _name IN_LIST _names)
        _tabloria_includes_any(${_header} "${_names}" _reads)
        if(_reads)
          list(APPEND _names ${_name})
          set(_grew TRUE)
        endif()
      endif()
    endforeach()
  endwhile()
  set(_readers)
  set(_others)
  foreach(_source ${_sources})
    _tabloria_includes_any(${_source} "${_names}" _reads)
    if(_reads)
      list(APPEND _readers ${_source})
    else()
      list(APPEND _others ${_source})
    endif()
  endforeach()
  # Files an edit recompiles in batches taken in order, as without groups, against the readers
  # alone: worth a batch more in a cold build only when that spares half a batch of files.
  set(_recompiled 0)
  set(_batch_files 0)
  set(_batch_reads FALSE)
  list(LENGTH _sources _count)
  set(_index 0)
  foreach(_source ${_sources})
    math(EXPR _index "${_index} + 1")
    math(EXPR _batch_files "${_batch_files} + 1")
    if(_source IN_LIST _readers)
      set(_batch_reads TRUE)
    endif()
    math(EXPR _at_end "${_index} % ${size}")
    if(_at_end EQUAL 0 OR _index EQUAL _count)
      if(_batch_reads)
        math(EXPR _recompiled "${_recompiled} + ${_batch_files}")
      endif()
      set(_batch_files 0)
      set(_batch_reads FALSE)
    endif()
  endforeach()
  list(LENGTH _readers _reader_count)
  math(EXPR _spared "${_recompiled} - ${_reader_count}")
  math(EXPR _half "${size} / 2")
  if(_spared LESS _half)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  # As few groups as the size allows, of even sizes.
  foreach(_part readers others)
    list(LENGTH _${_part} _count)
    math(EXPR _groups "(${_count} + ${size} - 1) / ${size}")
    set(_index 0)
    foreach(_source ${_${_part}})
      math(EXPR _group "${_index} * ${_groups} / ${_count}")
      set_source_files_properties(${_source} PROPERTIES UNITY_GROUP ${_part}_${_group})
      math(EXPR _index "${_index} + 1")
    endforeach()
  endforeach()
endfunction()

function(tabloria_unity target)
  set(_size ${TABLORIA_UNITY_BATCH})
  if(DEFINED TABLORIA_UNITY_BATCH_${target})
    set(_size ${TABLORIA_UNITY_BATCH_${target}})
  endif()
  if(_size GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${_size})
    _tabloria_unity_apart(${target} ${_size})
    # In a batch every file is read as an included one, so gcc takes a test fixture in an
    # anonymous namespace for one a header gives a type of external linkage, and warns.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The layers (docs/design.md, "Layers"): the libraries, one per top-level folder, from the
# ground up (a library is added after those it links), and for each the folders it may link
# and so include. A library compiles against one folder of its own, include/<library>/ in the
# build folder, holding a link to its own folder and to those of the libraries it links,
# directly or through them, and against nothing else of the tree: an include of a folder it
# does not link does not compile, and linking one its layer does not allow stops the
# configure. Its interface carries no include path, so what links it sees no more of the tree
# than it had. The composition root, the program, the tests, the benchmarks and the tools see
# the whole tree.
set(TABLORIA_LIBRARIES platform schema rtf readers controls formattedtext editors app report
    mainwindow designers records maintenance transfer scripting printing wiring)
set(_below_app platform schema rtf readers controls formattedtext editors)
set(TABLORIA_MAY_INCLUDE_platform "")
set(TABLORIA_MAY_INCLUDE_schema platform)
set(TABLORIA_MAY_INCLUDE_rtf platform)
set(TABLORIA_MAY_INCLUDE_readers platform)
set(TABLORIA_MAY_INCLUDE_controls platform schema)
set(TABLORIA_MAY_INCLUDE_formattedtext platform rtf)
set(TABLORIA_MAY_INCLUDE_editors platform rtf formattedtext)
set(TABLORIA_MAY_INCLUDE_app ${_below_app})
set(TABLORIA_MAY_INCLUDE_report ${_below_app} app)
# The windows: none of them includes another.
foreach(_window mainwindow designers records maintenance transfer scripting printing)
  set(TABLORIA_MAY_INCLUDE_${_window} ${_below_app} app report)
endforeach()
set(TABLORIA_MAY_INCLUDE_wiring WHOLE_TREE)

# What each layer is, from the ground up (docs/design.md, "Layers"), for the messages that
# name the rule a library breaks.
set(TABLORIA_LAYERS ground lower app report window top)
set(TABLORIA_LAYER_platform ground)
foreach(_lower schema rtf readers controls formattedtext editors)
  set(TABLORIA_LAYER_${_lower} lower)
endforeach()
set(TABLORIA_LAYER_app app)
set(TABLORIA_LAYER_report report)
foreach(_window mainwindow designers records maintenance transfer scripting printing)
  set(TABLORIA_LAYER_${_window} window)
endforeach()
set(TABLORIA_LAYER_wiring top)
set(TABLORIA_LAYER_SAYS_ground "the ground (the one seam to the outside)")
set(TABLORIA_LAYER_SAYS_lower "a lower library")
set(TABLORIA_LAYER_SAYS_app "the layer of the application's services")
set(TABLORIA_LAYER_SAYS_report "the report engine")
set(TABLORIA_LAYER_SAYS_window "a window")
set(TABLORIA_LAYER_SAYS_top "the composition root")

# The rule that library <user> breaks by including or linking library <used>, which its layer
# does not allow, into <out>: one sentence that says what to do instead.
function(_tabloria_layer_rule user used out)
  set(_user_layer ${TABLORIA_LAYER_${user}})
  set(_used_layer ${TABLORIA_LAYER_${used}})
  list(FIND TABLORIA_LAYERS "${_user_layer}" _user_rank)
  list(FIND TABLORIA_LAYERS "${_used_layer}" _used_rank)
  set(_where "(the layers: docs/design.md; TABLORIA_MAY_INCLUDE_${user} in cmake/Tabloria.cmake)")
  if(_user_layer STREQUAL "window" AND _used_layer STREQUAL "window")
    string(CONCAT _rule "${user}/ is a window; a window includes no other window (${used}/ is one): "
              "windows meet through a hook that the top sets or an interface declared below them")
  elseif(_used_rank GREATER _user_rank)
    string(CONCAT _rule "${user}/ is ${TABLORIA_LAYER_SAYS_${_user_layer}}, below ${used}/ "
              "(${TABLORIA_LAYER_SAYS_${_used_layer}}): a lower folder never includes a higher one; "
              "it calls a hook that the top sets at start, as app/AppHooks.h does")
  else()
    set(_allowed)
    foreach(_folder ${TABLORIA_MAY_INCLUDE_${user}})
      list(APPEND _allowed "${_folder}/")
    endforeach()
    list(JOIN _allowed ", " _allowed)
    if(NOT _allowed)
      set(_allowed "no other folder")
    endif()
    string(CONCAT _rule "${user}/ is ${TABLORIA_LAYER_SAYS_${_user_layer}} and may include only ${_allowed}; "
              "${used}/ is not among them: what both need belongs in a folder below both")
  endif()
  set(${out} "${_rule} ${_where}." PARENT_SCOPE)
endfunction()

# The table of the rules for the include check (scripts/check-include-paths.sh), into <file>:
# a line "<library> <folder> <rule>" for each library and each library's folder it may not
# include.
function(_tabloria_layer_rules_table file)
  set(_table "")
  foreach(_user ${TABLORIA_LIBRARIES})
    if(TABLORIA_MAY_INCLUDE_${_user} STREQUAL "WHOLE_TREE")
      continue()
    endif()
    foreach(_used ${TABLORIA_LIBRARIES})
      if(NOT _used STREQUAL _user AND NOT _used IN_LIST TABLORIA_MAY_INCLUDE_${_user})
        _tabloria_layer_rule(${_user} ${_used} _rule)
        string(APPEND _table "${_user} ${_used} ${_rule}\n")
      endif()
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${_table}")
endfunction()

# What counts as a file of code: every extension a C or C++ compiler or an include takes, so
# that a file named otherwise than the globs expect is never left aside unnoticed.
set(TABLORIA_CODE_GLOBS *.c *.cc *.cp *.cpp *.cxx *.c++ *.C *.CPP *.h *.hh *.hp *.hpp *.hxx
    *.h++ *.H *.inl *.ipp *.tcc *.ixx *.cppm)
set(TABLORIA_CODE_REGEX
    "\\.(c|cc|cp|cpp|cxx|c\\+\\+|C|CPP|h|hh|hp|hpp|hxx|h\\+\\+|H|inl|ipp|tcc|ixx|cppm)$")

# tabloria_refuse_unknown_folders(<folder> <hint> <known...>): stops the configure at a file
# of code (a CMakeLists.txt, or any C or C++ file) at any depth under a folder of <folder> that
# is not among <known>, or at the top of <folder> under a name not among <known>: nothing would
# build it. <hint> says where it belongs. Passed by: hidden files and folders (.git, editors'
# caches and lock files), what TABLORIA_NOT_COMPILED declares, and build folders (those holding a CMakeFiles folder, made as their first configure starts,
# or a CMakeCache.txt), at the top or deeper, whose generated code is no one's to build.
# The listing of <folder> and the search of each folder it holds rerun at every build, so a
# new folder or a new file of code reruns the configure.
function(tabloria_refuse_unknown_folders parent hint)
  file(GLOB _entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${parent}/*)
  foreach(_entry ${_entries})
    get_filename_component(_name ${_entry} NAME)
    if(_name IN_LIST ARGN OR _name MATCHES "^\\.")
      continue()
    endif()
    if(NOT IS_DIRECTORY ${_entry})
      _tabloria_passed_by(${parent} ${_entry} _passed)
      if((_name STREQUAL "CMakeLists.txt" OR _name MATCHES "${TABLORIA_CODE_REGEX}")
         AND NOT _passed)
        file(RELATIVE_PATH _shown ${CMAKE_SOURCE_DIR} ${_entry})
        message(FATAL_ERROR "${_shown}: nothing builds a file of code here. ${hint} "
                            "${TABLORIA_NOT_COMPILED_SAYS}")
      endif()
      continue()
    endif()
    _tabloria_code_under(${_entry} _found CMakeLists.txt)
    foreach(_file ${_found})
      file(RELATIVE_PATH _shown ${CMAKE_SOURCE_DIR} ${_file})
      message(FATAL_ERROR "${_shown}: nothing builds the folder ${_name}/. ${hint} "
                          "${TABLORIA_NOT_COMPILED_SAYS}")
    endforeach()
  endforeach()
endfunction()

# The files of code under folder <dir> (and those named <also...>), as _tabloria_glob_tree
# finds them, into <out>; none when <dir> is a build folder itself. The search reruns at every
# build, so a new file there reruns the configure.
function(_tabloria_code_under dir out)
  set(${out} "" PARENT_SCOPE)
  _tabloria_is_build_folder(${dir} _built)
  if(_built)
    return()
  endif()
  _tabloria_glob_tree(_code ${dir} ${ARGN} ${TABLORIA_CODE_GLOBS})
  set(${out} ${_code} PARENT_SCOPE)
endfunction()

# The files named by <globs...> at any depth of folder <dir>, into <out>. Linked folders are
# followed, so code kept behind a link is built and checked like any other. Passed by: hidden
# files and folders (.git, an editor's lock file such as .#Table.cpp, often a dangling link),
# build folders, and what TABLORIA_NOT_COMPILED declares. The search reruns at every build.
function(_tabloria_glob_tree out dir)
  list(TRANSFORM ARGN PREPEND ${dir}/ OUTPUT_VARIABLE _globs)
  file(GLOB_RECURSE _files FOLLOW_SYMLINKS CONFIGURE_DEPENDS ${_globs})
  set(_kept "")
  foreach(_file ${_files})
    _tabloria_passed_by(${dir} ${_file} _passed)
    if(NOT _passed)
      list(APPEND _kept ${_file})
    endif()
  endforeach()
  set(${out} ${_kept} PARENT_SCOPE)
endfunction()

# Whether <dir> is a build folder, or the one being configured, into <out>.
function(_tabloria_is_build_folder dir out)
  set(${out} FALSE PARENT_SCOPE)
  if(EXISTS ${dir}/CMakeFiles OR EXISTS ${dir}/CMakeCache.txt)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  file(REAL_PATH ${dir} _real)
  file(REAL_PATH ${CMAKE_BINARY_DIR} _binary)
  if(_real STREQUAL _binary)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Whether <file>, found under <top>, is left out of the build's searches, into <out>: a hidden
# file, a file in a build folder or a hidden folder below <top>, or one TABLORIA_NOT_COMPILED
# declares.
function(_tabloria_passed_by top file out)
  set(${out} TRUE PARENT_SCOPE)
  get_filename_component(_name ${file} NAME)
  if(_name MATCHES "^\\.")
    return()
  endif()
  file(RELATIVE_PATH _shown ${CMAKE_SOURCE_DIR} ${file})
  foreach(_declared ${TABLORIA_NOT_COMPILED})
    _tabloria_declared_regex(${_declared} _regex)
    if(_shown MATCHES "${_regex}")
      return()
    endif()
  endforeach()
  get_filename_component(_dir ${file} DIRECTORY)
  while(NOT _dir STREQUAL top AND NOT _dir STREQUAL "/")
    get_filename_component(_name ${_dir} NAME)
    _tabloria_is_build_folder(${_dir} _built)
    if(_built OR _name MATCHES "^\\.")
      return()
    endif()
    get_filename_component(_dir ${_dir} DIRECTORY)
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Files named like code that no target compiles, each from the top of the tree: a folder ends
# with "/", and "*" stands for one name. Nothing builds them and the check for unbuilt code
# passes them by, as do the libraries' and the tests' globs. Every message of that check names
# this list.
set(TABLORIA_NOT_COMPILED
    cmake/tabloria_pch.h  # the precompiled headers' one header, read through an include folder
    docs/                 # documentation: snippets and examples are read, not built
    tests/*/data/         # a test program's fixtures (TABLORIA_TEST_DATA), read as files
)
set(TABLORIA_NOT_COMPILED_SAYS
    "If it is data, documentation, or a file that another only includes (an .inl), declare it on TABLORIA_NOT_COMPILED in cmake/Tabloria.cmake instead.")

# The regular expression of an entry <declared> of TABLORIA_NOT_COMPILED, into <out>.
function(_tabloria_declared_regex declared out)
  string(REPLACE "." "\\." _regex "${declared}")
  string(REPLACE "+" "\\+" _regex "${_regex}")
  string(REPLACE "*" "[^/]+" _regex "${_regex}")
  if(declared MATCHES "/$")
    set(${out} "^${_regex}" PARENT_SCOPE)
  else()
    set(${out} "^${_regex}$" PARENT_SCOPE)
  endif()
endfunction()

# tabloria_refuse_unbuilt_code(<left out...>): run once, deferred to the end of the configure.
# Stops it at any file of code in the tree (any C or C++ extension, outside build and hidden
# folders) that no target's sources hold, naming the file and where such a file belongs: a
# file the globs do not take (a .cc test, a .c in a library, a helper beside the tests' own)
# would otherwise sit unbuilt while every test passes. <left out...> are top folders this
# configure does not build (tests, bench), whose files are not counted. Files named like code
# that are not compiled are on TABLORIA_NOT_COMPILED.
function(tabloria_refuse_unbuilt_code)
  set(_held "")
  tabloria_project_targets(_targets)
  foreach(_target ${_targets})
    get_target_property(_target_dir ${_target} SOURCE_DIR)
    get_target_property(_sources ${_target} SOURCES)
    foreach(_source ${_sources})
      if(NOT _source MATCHES "\\$<")
        get_filename_component(_path ${_source} ABSOLUTE BASE_DIR ${_target_dir})
        list(APPEND _held ${_path})
      endif()
    endforeach()
  endforeach()

  file(GLOB _entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*)
  set(_found "")
  foreach(_entry ${_entries})
    get_filename_component(_name ${_entry} NAME)
    if(_name MATCHES "^\\." OR _name IN_LIST ARGN)
      continue()
    endif()
    if(NOT IS_DIRECTORY ${_entry})
      _tabloria_passed_by(${CMAKE_SOURCE_DIR} ${_entry} _passed)
      if(_name MATCHES "${TABLORIA_CODE_REGEX}" AND NOT _passed)
        list(APPEND _found ${_entry})
      endif()
      continue()
    endif()
    _tabloria_code_under(${_entry} _files)
    list(APPEND _found ${_files})
  endforeach()

  set(_unbuilt "")
  foreach(_file ${_found})
    if(_file IN_LIST _held)
      continue()
    endif()
    file(RELATIVE_PATH _shown ${CMAKE_SOURCE_DIR} ${_file})
    _tabloria_where_code_belongs(${_shown} _hint)
    string(APPEND _unbuilt
           "${_shown}: no target builds this file of code. ${_hint} ${TABLORIA_NOT_COMPILED_SAYS}\n")
  endforeach()
  if(_unbuilt)
    message(FATAL_ERROR "${_unbuilt}")
  endif()
endfunction()

# Where a file of code at <shown> (relative to the top) would be built, into <out>.
function(_tabloria_where_code_belongs shown out)
  string(REGEX MATCH "^[^/]+" _top "${shown}")
  if(_top IN_LIST TABLORIA_LIBRARIES)
    set(_hint "A library builds the .cpp and .h files under its folder (tabloria_library in cmake/Tabloria.cmake): give it one of those names.")
  elseif(shown MATCHES "^tests/support/")
    set(_hint "The tests' shared code goes on testsupport in tests/CMakeLists.txt, or on the test programs that use it.")
  elseif(shown MATCHES "^tests/tools/")
    set(_hint "A tool's files go on its target in tests/tools/CMakeLists.txt.")
  elseif(shown MATCHES "^tests/([^/]+)/" AND CMAKE_MATCH_1 IN_LIST TABLORIA_LIBRARIES)
    set(_hint "A test program builds the .cpp and .h files under tests/${CMAKE_MATCH_1}/ (tabloria_test in cmake/Tabloria.cmake): give it one of those names.")
  elseif(shown MATCHES "^tests/")
    set(_hint "Tests go under tests/<library>/ as .cpp files; shared code on testsupport in tests/CMakeLists.txt.")
  elseif(shown MATCHES "^bench/support/")
    set(_hint "The benchmarks' shared code is bench/support/*.h.")
  elseif(shown MATCHES "^bench/")
    set(_hint "A benchmark is one file bench/<name>.cpp (bench/CMakeLists.txt); shared code goes in bench/support/*.h.")
  elseif(shown MATCHES "^third_party/")
    set(_hint "The engine builds what third_party/sqlcipher/CMakeLists.txt lists: add it there.")
  else()
    set(_hint "Add it to a target's sources or remove it.")
  endif()
  set(${out} "${_hint}" PARENT_SCOPE)
endfunction()

# An include that climbs with ".." ("../maintenance/X.h", <transfer/../maintenance/X.h>) would
# reach a folder through the library's own link and pass by the layers: outside the tests, an
# include names its file from the top of the tree. tabloria_refuse_parent_includes(<files...>)
# puts the files on the list that scripts/check-include-paths.sh reads at the end of the
# configure and in the build after every edit (tabloria_check_layers).
function(tabloria_refuse_parent_includes)
  foreach(_file ${ARGN})
    if(_file MATCHES "\\.(h|cpp|c)$")
      set_property(GLOBAL APPEND PROPERTY TABLORIA_LAYERED_FILES ${_file})
    endif()
  endforeach()
endfunction()

# tabloria_sees_whole_tree(<target>): <target> may include any folder.
function(tabloria_sees_whole_tree target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# The project's libraries among <deps> and those they link in turn, into <out>. Each must be
# built before: TABLORIA_LIBRARIES lists them from the ground up. A link met on the way is
# judged against the layer of the library that wrote it, which may be one linked on the way
# (a target_link_libraries() written after that library's tabloria_library()), so the message
# names that library and not <user>.
function(_tabloria_linked_libraries user deps out)
  set(_linked)
  # deps and _linkers go hand in hand: no empty items, which list(POP_FRONT) would count.
  set(_given ${deps})
  set(deps)
  set(_linkers)
  foreach(_dep ${_given})
    list(APPEND deps ${_dep})
    list(APPEND _linkers ${user})
  endforeach()
  while(deps)
    list(POP_FRONT deps _dep)
    list(POP_FRONT _linkers _linker)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _dep "${_dep}")
    if(NOT _dep IN_LIST TABLORIA_LIBRARIES OR _dep IN_LIST _linked)
      continue()
    endif()
    _tabloria_refuse_link(${_linker} ${_dep})
    if(NOT TARGET ${_dep})
      message(FATAL_ERROR "${_linker} links ${_dep}, which is not built before it: "
                          "TABLORIA_LIBRARIES in cmake/Tabloria.cmake lists the libraries from "
                          "the ground up.")
    endif()
    list(APPEND _linked ${_dep})
    get_target_property(_next ${_dep} INTERFACE_LINK_LIBRARIES)
    foreach(_item ${_next})
      list(APPEND deps ${_item})
      list(APPEND _linkers ${_dep})
    endforeach()
  endwhile()
  set(${out} ${_linked} PARENT_SCOPE)
endfunction()

# Once the whole tree is read: every link each library ends up with, wherever it was written
# (in its folder after tabloria_library(), in another folder, at the end of the top
# CMakeLists.txt after the layers' checks), is judged again against its layer, so no link gets
# round the table by coming late. Deferred from the top folder, so it runs after all of it.
function(_tabloria_refuse_late_links)
  foreach(_library ${TABLORIA_LIBRARIES})
    if(NOT TARGET ${_library} OR TABLORIA_MAY_INCLUDE_${_library} STREQUAL "WHOLE_TREE")
      continue()
    endif()
    get_target_property(_direct ${_library} LINK_LIBRARIES)
    get_target_property(_interface ${_library} INTERFACE_LINK_LIBRARIES)
    foreach(_dep ${_direct} ${_interface})
      if(_dep)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _dep "${_dep}")
        _tabloria_refuse_link(${_library} ${_dep})
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tabloria_refuse_late_links)

# Stops the configure when library <user> links the project's library <used>, which its
# layer does not allow.
function(_tabloria_refuse_link user used)
  if(used IN_LIST TABLORIA_LIBRARIES AND NOT used STREQUAL user
     AND NOT used IN_LIST TABLORIA_MAY_INCLUDE_${user})
    _tabloria_layer_rule(${user} ${used} _rule)
    message(FATAL_ERROR "${user} links ${used}, which its layer does not allow. ${_rule}")
  endif()
endfunction()

# The include folder of library <name>, which links <deps>: links made at configure time,
# stale ones removed. Paths stay under the build folder, so compile lines are the same in
# every clone (ccache). The libraries it sees are kept in its property TABLORIA_SEES for the
# check of the symbols.
function(tabloria_layer_includes name deps)
  if(NOT DEFINED TABLORIA_MAY_INCLUDE_${name})
    message(FATAL_ERROR "The library ${name} has no layer: add TABLORIA_MAY_INCLUDE_${name} "
                        "to cmake/Tabloria.cmake with the folders it may include.")
  endif()
  if(TABLORIA_MAY_INCLUDE_${name} STREQUAL "WHOLE_TREE")
    set_target_properties(${name} PROPERTIES TABLORIA_SEES "*")
    tabloria_sees_whole_tree(${name})
    return()
  endif()
  # The layer first: a link it refuses is not mended by building the library earlier.
  foreach(_dep ${deps})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _dep "${_dep}")
    _tabloria_refuse_link(${name} ${_dep})
  endforeach()
  _tabloria_linked_libraries(${name} "${deps}" _linked)
  foreach(_library ${_linked})
    _tabloria_refuse_link(${name} ${_library})
  endforeach()
  set(_folders ${name} ${_linked})
  set_target_properties(${name} PROPERTIES TABLORIA_SEES "${_folders}")
  set(_dir ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${_dir})
  file(GLOB _links LIST_DIRECTORIES true ${_dir}/*)
  foreach(_link ${_links})
    get_filename_component(_folder ${_link} NAME)
    if(NOT _folder IN_LIST _folders)
      file(REMOVE ${_link})  # removes the link, never what it points to
    endif()
  endforeach()
  foreach(_folder ${_folders})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${_folder} ${_dir}/${_folder} SYMBOLIC)
  endforeach()
  target_include_directories(${name} PRIVATE ${_dir})
endfunction()

# tabloria_library(<folder> [PUBLIC deps...] [PRIVATE deps...])
# Builds <folder>/**.cpp into a static library named after the folder. Link the libraries
# whose headers the folder includes: it sees no others.
function(tabloria_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  _tabloria_glob_tree(_sources ${CMAKE_SOURCE_DIR}/${name} *.cpp *.h *.qrc)
  tabloria_refuse_parent_includes(${_sources})
  add_library(${name} STATIC ${_sources})
  # A deferred call reads its arguments when it runs: pass the name, not the variable.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tabloria_qt_code [[${name}]])")
  tabloria_layer_includes(${name} "${ARG_PUBLIC};${ARG_PRIVATE}")
  target_compile_options(${name} PRIVATE ${TABLORIA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  tabloria_use_pch(${name})
  tabloria_unity(${name})
  if(NOT name STREQUAL "platform")
    set(TABLORIA_APP_LIBRARIES ${name} ${TABLORIA_APP_LIBRARIES} CACHE INTERNAL "")
  endif()
endfunction()

# tabloria_test(<folder> deps...)
# One GoogleTest executable per folder from tests/<folder>/**.cpp, run headless by CTest.
function(tabloria_test folder)
  _tabloria_glob_tree(_sources ${CMAKE_SOURCE_DIR}/tests/${folder} *.cpp *.h)
  set(_target tests_${folder})
  add_executable(${_target} ${_sources})
  # A deferred call reads its arguments when it runs: pass the name, not the variable.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL tabloria_qt_code [[${_target}]])")
  target_compile_options(${_target} PRIVATE ${TABLORIA_WARNINGS} ${TABLORIA_FAST_BUILD_OPTIONS})
  target_link_libraries(${_target} PRIVATE ${ARGN} testsupport GTest::gtest GTest::gmock)
  tabloria_after_layer_checks(${_target})
  tabloria_use_pch(${_target} tabloria_test_pch)
  tabloria_unity(${_target})
  # The data folder's absolute path lives in one generated file, not in a -D flag, so the
  # other files' compile lines stay the same in every clone (ccache hits).
  set(_data_cpp ${CMAKE_CURRENT_BINARY_DIR}/${_target}_data.cpp)
  file(CONFIGURE OUTPUT ${_data_cpp} CONTENT
       "const char* tabloriaTestDataDir() { return \"${CMAKE_SOURCE_DIR}/tests/${folder}/data\"; }\n")
  target_sources(${_target} PRIVATE ${_data_cpp})
  set_source_files_properties(${_data_cpp} PROPERTIES
      SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
  target_compile_definitions(${_target} PRIVATE "TABLORIA_TEST_DATA=tabloriaTestDataDir()")
  # Function names in the call stacks of exceptions (see platform/Exceptions.h).
  set_target_properties(${_target} PROPERTIES ENABLE_EXPORTS ON)
  set(_shards 1)
  if(DEFINED TABLORIA_TEST_SHARDS_${folder})
    set(_shards ${TABLORIA_TEST_SHARDS_${folder}})
  endif()
  tabloria_test_shards(${folder} ${_target} SHARDS ${_shards} TIMEOUT 900
                       ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# tabloria_test_shards(<name> <test program> [SHARDS <n>] [TIMEOUT <seconds>]
#                      [ENVIRONMENT NAME=value...] [ARGS <argument>...])
# The program as <n> CTest tests, <name>/1 to <name>/<n> (labelled <name>; one test <name>
# when <n> is 1), each running every n-th of its tests in a process of its own (GoogleTest's
# GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX), so that ctest -j spreads a long program over the
# cores. A shard is a process more, which sets up Qt, fonts and a HOME of its own again: a few
# tenths of a second, so only long programs are split. The test main clears the two variables
# once GoogleTest has read them, so that a child run of the program is not a shard.
function(tabloria_test_shards name target)
  cmake_parse_arguments(ARG "" "SHARDS;TIMEOUT" "ENVIRONMENT;ARGS" ${ARGN})
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${target} ${ARG_ARGS})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${ARG_ENVIRONMENT}" TIMEOUT ${ARG_TIMEOUT} LABELS ${name})
    return()
  endif()
  math(EXPR _last "${ARG_SHARDS} - 1")
  foreach(_index RANGE ${_last})
    math(EXPR _number "${_index} + 1")
    add_test(NAME ${name}/${_number} COMMAND ${target} ${ARG_ARGS})
    set_tests_properties(${name}/${_number} PROPERTIES
        ENVIRONMENT "${ARG_ENVIRONMENT};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${_index}"
        TIMEOUT ${ARG_TIMEOUT} LABELS ${name})
  endforeach()
endfunction()

# tabloria_check_layers(): the checks that hold the layers after every edit. The files that
# tabloria_refuse_parent_includes() listed are read for includes of folders their layer does
# not allow and for climbing includes, at the end of the configure and again in the build
# before the libraries compile. The libraries' symbols are read
# (scripts/check-link-layers.sh): a library that uses a symbol defined only in a library it
# does not link fails the build. The include check cannot see such a use when the
# declaration is written by hand, and the program and the tests link every library, so the
# link does not either. Only platform may use the SQL engine. Call it after the libraries;
# tabloria_after_layer_checks() makes a program's link wait for both checks.
function(tabloria_check_layers)
  set(_dir ${CMAKE_BINARY_DIR}/layers)
  get_property(_files GLOBAL PROPERTY TABLORIA_LAYERED_FILES)
  list(JOIN _files "\n" _list)
  file(CONFIGURE OUTPUT ${_dir}/files.txt CONTENT "${_list}\n")
  _tabloria_layer_rules_table(${_dir}/rules.txt)
  set(_script ${CMAKE_SOURCE_DIR}/scripts/check-include-paths.sh)
  set(_layers --layers ${_dir}/rules.txt ${CMAKE_SOURCE_DIR})
  execute_process(COMMAND bash ${_script} ${_layers} ${_dir}/files.txt
                  RESULT_VARIABLE _failed ERROR_VARIABLE _refused)
  if(_failed)
    message(FATAL_ERROR "${_refused}")
  endif()
  add_custom_command(OUTPUT ${_dir}/includes-checked
    COMMAND bash ${_script} ${_layers} ${_dir}/files.txt ${_dir}/includes-checked
    DEPENDS ${_files} ${_dir}/files.txt ${_dir}/rules.txt ${_script}
    COMMENT "Layers in the include paths" VERBATIM)
  add_custom_target(include_layers ALL DEPENDS ${_dir}/includes-checked)

  set(_table "")
  set(_libraries platform ${TABLORIA_APP_LIBRARIES})
  foreach(_library ${_libraries})
    get_target_property(_allowed ${_library} TABLORIA_SEES)
    if(_library STREQUAL "platform")
      list(APPEND _allowed sqlcipher)
    endif()
    list(JOIN _allowed " " _allowed)
    string(APPEND _table "${_library} $<TARGET_FILE:${_library}> ${_allowed}\n")
  endforeach()
  string(APPEND _table "sqlcipher $<TARGET_FILE:sqlcipher> sqlcipher\n")
  file(GENERATE OUTPUT ${_dir}/libraries.txt CONTENT "${_table}")
  set(_archives)
  foreach(_library ${_libraries} sqlcipher)
    list(APPEND _archives $<TARGET_FILE:${_library}>)
  endforeach()
  set(_script ${CMAKE_SOURCE_DIR}/scripts/check-link-layers.sh)
  add_custom_command(OUTPUT ${_dir}/symbols-checked
    COMMAND bash ${_script} ${CMAKE_NM} ${_dir}/libraries.txt ${_dir}/symbols-checked
    DEPENDS ${_archives} ${_dir}/libraries.txt ${_script}
    COMMENT "Layers in the libraries' symbols" VERBATIM)

  add_custom_target(link_layers ALL DEPENDS ${_dir}/symbols-checked)
  add_dependencies(link_layers ${_libraries} sqlcipher)
  # The includes are read before the libraries compile, so that an include the layers refuse
  # fails with the rule rather than with the compiler's "No such file or directory".
  foreach(_library ${_libraries})
    add_dependencies(${_library} include_layers)
  endforeach()
endfunction()

# tabloria_after_layer_checks(<target>): <target> links only once both layer checks have
# passed, so a build of the program or of a single test program refuses what they refuse.
# Only the link waits: the compiles of <target> still run beside the libraries'.
function(tabloria_after_layer_checks target)
  # The memory-checked build (scripts/memcheck.sh) builds one test program and what it links;
  # the layers are the normal build's to check.
  if(TABLORIA_MEMCHECK)
    return()
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_BINARY_DIR}/layers/includes-checked ${CMAKE_BINARY_DIR}/layers/symbols-checked)
endfunction()

# Qt's generated code, without CMake's automoc and autorcc: their steps read every file of a
# target to find the few that need moc, each through a cmake process of its own, and cost a
# cold build on two cores about 25 s of user and 14 s of system time (half of it the scanning).
# Here each header that declares Q_OBJECT, Q_GADGET or Q_NAMESPACE gets a moc step of its own,
# and the .cpp of the same name includes the result at its end (#include "moc_<name>.cpp"): the
# meta-object code compiles with its class, and no extra file reads Qt's headers once more. Each
# .qrc gets an rcc step whose result compiles as a file of the target. Libraries and tests call
# this at the end of their folder's list; another target with such files calls it itself. A
# header that starts or stops declaring a meta-object needs a new configure, as a new file does.
#
# The steps belong to a target of their own, <target>_qt_code, which depends on nothing: a
# step attached to <target> itself would wait, as each of <target>'s compiles then does, until
# every library <target> links is built (the SQL engine's single compile held up every object
# of schema/ so). <target>'s compiles wait for <target>_qt_code and for the _qt_code targets of
# the libraries it links, a few seconds of moc and rcc in all. An rcc result compiles through a
# file that includes it, which keeps the step out of <target>'s own list.

# The compiler's predefined macros, for moc; rewritten only when they change, since every moc
# step (and every compile that includes its result) reads it.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -dM -E -x c++ /dev/null
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/moc_predefs.h.new)
file(COPY_FILE ${CMAKE_BINARY_DIR}/moc_predefs.h.new ${CMAKE_BINARY_DIR}/moc_predefs.h ONLY_IF_DIFFERENT)
file(REMOVE ${CMAKE_BINARY_DIR}/moc_predefs.h.new)
define_property(TARGET PROPERTY TABLORIA_QT_CODE
                BRIEF_DOCS "tabloria_qt_code() ran for the target")

# <target>'s files that need generated code: its .qrc files into <qrcs>, its headers and
# sources that declare a meta-object into <declaring>.
function(_tabloria_qt_inputs target qrcs declaring)
  set(_qrcs)
  set(_declaring)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  foreach(_source ${_sources})
    if(NOT IS_ABSOLUTE ${_source})
      set(_source ${_source_dir}/${_source})
    endif()
    if(_source MATCHES "\\.qrc$")
      list(APPEND _qrcs ${_source})
    elseif(_source MATCHES "\\.(h|cpp)$" AND EXISTS ${_source})
      file(STRINGS ${_source} _declares REGEX "^[ \t]*Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
      if(_declares)
        list(APPEND _declaring ${_source})
      endif()
    endif()
  endforeach()
  set(${qrcs} ${_qrcs} PARENT_SCOPE)
  set(${declaring} ${_declaring} PARENT_SCOPE)
endfunction()

function(tabloria_qt_code target)
  set_target_properties(${target} PROPERTIES TABLORIA_QT_CODE ON)
  _tabloria_qt_inputs(${target} _qrcs _declaring)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_qt)
  set(_incs "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(_defs "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  set(_generated)
  foreach(_qrc ${_qrcs})
    get_filename_component(_name ${_qrc} NAME_WE)
    set(_cpp ${_out}/qrc_${_name}.cpp)
    add_custom_command(OUTPUT ${_cpp}
      COMMAND Qt6::rcc --name ${_name} --output ${_cpp} --depfile ${_cpp}.d ${_qrc}
      DEPENDS ${_qrc} Qt6::rcc DEPFILE ${_cpp}.d
      COMMENT "Resources ${_name}.qrc" VERBATIM)
    list(APPEND _generated ${_cpp})
    set(_unit ${_out}/qrc_${_name}_unit.cpp)
    file(CONFIGURE OUTPUT ${_unit} CONTENT "#include \"qrc_${_name}.cpp\"\n")
    target_sources(${target} PRIVATE ${_unit})
    set_source_files_properties(${_unit} PROPERTIES
        SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
  foreach(_source ${_declaring})
    get_filename_component(_name ${_source} NAME_WE)
    string(REGEX REPLACE "\\.(h|cpp)$" ".cpp" _class_cpp ${_source})
    if(_source MATCHES "\\.cpp$" OR NOT EXISTS ${_class_cpp})
      message(FATAL_ERROR "${_source} declares a meta-object: declare it in a header <name>.h "
                          "whose <name>.cpp includes \"moc_<name>.cpp\" at its end.")
    endif()
    file(STRINGS ${_class_cpp} _includes REGEX "^#include \"moc_${_name}\\.cpp\"" LIMIT_COUNT 1)
    if(NOT _includes)
      message(FATAL_ERROR "${_source} declares a meta-object: add #include \"moc_${_name}.cpp\" "
                          "at the end of ${_class_cpp}.")
    endif()
    set(_cpp ${_out}/moc_${_name}.cpp)
    add_custom_command(OUTPUT ${_cpp}
      COMMAND Qt6::moc "$<$<BOOL:${_incs}>:-I$<JOIN:${_incs},;-I>>"
              "$<$<BOOL:${_defs}>:-D$<JOIN:${_defs},;-D>>" --include ${CMAKE_BINARY_DIR}/moc_predefs.h
              --output-dep-file --dep-file-path ${_cpp}.d -o ${_cpp} ${_source}
      DEPENDS ${_source} Qt6::moc DEPFILE ${_cpp}.d
      COMMENT "Meta-object code for ${_name}.h" COMMAND_EXPAND_LISTS VERBATIM)
    list(APPEND _generated ${_cpp})
  endforeach()
  if(_generated)
    add_custom_target(${target}_qt_code DEPENDS ${_generated})
    add_dependencies(${target} ${target}_qt_code)
    target_include_directories(${target} PRIVATE ${_out})
  endif()
endfunction()

# tabloria_check_qt_code(): every target of the project with a file that needs generated code
# has had it.
function(tabloria_check_qt_code)
  tabloria_project_targets(_targets)
  foreach(_target ${_targets})
    get_target_property(_done ${_target} TABLORIA_QT_CODE)
    if(_done)
      continue()
    endif()
    _tabloria_qt_inputs(${_target} _qrcs _declaring)
    set(_files ${_qrcs} ${_declaring})
    if(_files)
      list(GET _files 0 _file)
      get_target_property(_dir ${_target} SOURCE_DIR)
      message(FATAL_ERROR "${_target} has ${_file}, which needs Qt's generated code: call "
                          "tabloria_qt_code(${_target}) in ${_dir}/CMakeLists.txt after "
                          "its last target_sources.")
    endif()
  endforeach()
endfunction()

# Helpers shared by every folder's CMakeLists.

set(TABLORIA_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
set(TABLORIA_APP_LIBRARIES "" CACHE INTERNAL "")

# Precompiled Qt and standard headers. Named with angle brackets so the generated
# cmake_pch.hxx holds no absolute path: ccache then hits in a fresh clone too.
function(tabloria_use_pch target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
  target_precompile_headers(${target} PRIVATE "<tabloria_pch.h>")
endfunction()

# Ninja's automoc step reruns only when a file it already knows changes, so a header that
# arrives with a merge would get no moc and the link would fail. When a target's list of
# files changes, its automoc stamp is removed at configure time, so the step runs again.
function(tabloria_autogen_tracks_sources target sources)
  string(REPLACE ";" "\n" _list "${sources}")
  set(_file ${CMAKE_BINARY_DIR}/autogen-lists/${target}.txt)
  set(_old "")
  if(EXISTS ${_file})
    file(READ ${_file} _old)
  endif()
  if(NOT _old STREQUAL "${_list}\n")
    file(WRITE ${_file} "${_list}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# tabloria_library(<folder> [PUBLIC deps...] [PRIVATE deps...])
# Builds <folder>/**.cpp into a static library named after the folder.
function(tabloria_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.h
       ${CMAKE_SOURCE_DIR}/${name}/*.qrc)
  add_library(${name} STATIC ${_sources})
  tabloria_autogen_tracks_sources(${name} "${_sources}")
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TABLORIA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  tabloria_use_pch(${name})
  if(NOT name STREQUAL "platform")
    set(TABLORIA_APP_LIBRARIES ${name} ${TABLORIA_APP_LIBRARIES} CACHE INTERNAL "")
  endif()
endfunction()

# tabloria_test(<folder> deps...)
# One GoogleTest executable per folder from tests/<folder>/**.cpp, run headless by CTest.
function(tabloria_test folder)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/tests/${folder}/*.h)
  set(_target tests_${folder})
  add_executable(${_target} ${_sources})
  tabloria_autogen_tracks_sources(${_target} "${_sources}")
  target_compile_options(${_target} PRIVATE ${TABLORIA_WARNINGS})
  target_link_libraries(${_target} PRIVATE ${ARGN} testsupport GTest::gtest GTest::gmock)
  tabloria_use_pch(${_target})
  # The data folder's absolute path lives in one generated file, not in a -D flag, so the
  # other files' compile lines stay the same in every clone (ccache hits).
  set(_data_cpp ${CMAKE_CURRENT_BINARY_DIR}/${_target}_data.cpp)
  file(CONFIGURE OUTPUT ${_data_cpp} CONTENT
       "const char* tabloriaTestDataDir() { return \"${CMAKE_SOURCE_DIR}/tests/${folder}/data\"; }\n")
  target_sources(${_target} PRIVATE ${_data_cpp})
  set_source_files_properties(${_data_cpp} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_compile_definitions(${_target} PRIVATE "TABLORIA_TEST_DATA=tabloriaTestDataDir()")
  # Function names in the call stacks of exceptions (see platform/Exceptions.h).
  set_target_properties(${_target} PROPERTIES ENABLE_EXPORTS ON)
  add_test(NAME ${folder} COMMAND ${_target})
  set_tests_properties(${folder} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
endfunction()

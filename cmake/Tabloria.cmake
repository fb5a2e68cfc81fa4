# Helpers shared by every folder's CMakeLists.

set(TABLORIA_WARNINGS -Wall -Wextra -Wno-unused-parameter)
set(TABLORIA_APP_LIBRARIES "" CACHE INTERNAL "")

# tabloria_library(<folder> [PUBLIC deps...] [PRIVATE deps...])
# Builds <folder>/**.cpp into a static library named after the folder.
function(tabloria_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.h
       ${CMAKE_SOURCE_DIR}/${name}/*.qrc)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TABLORIA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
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
  target_compile_options(${_target} PRIVATE ${TABLORIA_WARNINGS})
  target_link_libraries(${_target} PRIVATE ${ARGN} testsupport GTest::gtest GTest::gmock)
  target_precompile_headers(${_target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  target_compile_definitions(${_target} PRIVATE
      TABLORIA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/${folder}/data")
  # Function names in the call stacks of exceptions (see platform/Exceptions.h).
  set_target_properties(${_target} PROPERTIES ENABLE_EXPORTS ON)
  add_test(NAME ${folder} COMMAND ${_target})
  set_tests_properties(${folder} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
endfunction()

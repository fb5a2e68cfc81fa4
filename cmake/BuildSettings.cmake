# How the project's targets compile and link on this machine: through ccache, with a fast
# linker, with -pipe. Set on each target the project defines, not on the directories, so they
# reach the project's own code and nothing else that a configure may add; a target made by a
# plain add_executable() in a folder of tools gets them as well, since the configure applies
# them to every target at its end (tabloria_apply_build_settings()).

# ccache keyed on paths relative to the checkout, so a fresh clone reuses the cache. Its
# settings go through env, which starts in a fraction of the time cmake -E env takes (a tenth
# of a second a compile, half of it the kernel's).
find_program(CCACHE_PROGRAM ccache)
find_program(ENV_PROGRAM env)
set(TABLORIA_LAUNCHER "")
if(CCACHE_PROGRAM AND ENV_PROGRAM)
  set(TABLORIA_LAUNCHER ${ENV_PROGRAM}
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CCACHE_PROGRAM})
endif()

# The linker: lld, else gold, else the compiler's default. An edit of a library relinks every
# test and benchmark that links it, and the default linker takes several times as long.
set(TABLORIA_LINKER "lld;gold" CACHE STRING "Linkers to try in order (-fuse-ld=...); empty: the default")
include(CheckLinkerFlag)
set(TABLORIA_LINK_OPTIONS "")
foreach(_linker ${TABLORIA_LINKER})
  check_linker_flag(CXX -fuse-ld=${_linker} TABLORIA_HAS_LINKER_${_linker})
  if(TABLORIA_HAS_LINKER_${_linker})
    set(TABLORIA_LINK_OPTIONS -fuse-ld=${_linker})
    break()
  endif()
endforeach()

# tabloria_build_settings(<target>): the launcher, the linker and -pipe for <target>. The
# compiler hands its assembly to the assembler through a pipe instead of a temporary file:
# measured about a tenth less system time a compile. -pipe and the linker go first, where
# directory-wide options used to stand, so compile lines (and ccache's keys) stay as they were.
function(tabloria_build_settings target)
  get_target_property(_type ${target} TYPE)
  if(TABLORIA_LAUNCHER)
    set_target_properties(${target} PROPERTIES C_COMPILER_LAUNCHER "${TABLORIA_LAUNCHER}"
                                               CXX_COMPILER_LAUNCHER "${TABLORIA_LAUNCHER}")
  endif()
  target_compile_options(${target} BEFORE PRIVATE -pipe)
  if(TABLORIA_LINK_OPTIONS AND _type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    target_link_options(${target} BEFORE PRIVATE ${TABLORIA_LINK_OPTIONS})
  endif()
endfunction()

# tabloria_project_targets(<out>): the targets of every folder of the project that compile
# (utility and interface targets aside).
function(tabloria_project_targets out)
  set(_found)
  set(_dirs ${CMAKE_SOURCE_DIR})
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subdirs})
    get_property(_targets DIRECTORY ${_dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target ${_targets})
      get_target_property(_type ${_target} TYPE)
      if(NOT _type MATCHES "^(INTERFACE_LIBRARY|UTILITY)$")
        list(APPEND _found ${_target})
      endif()
    endforeach()
  endwhile()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# tabloria_apply_build_settings(): tabloria_build_settings() for every target of the project.
# The top folder defers a call of it to the end of the configure.
function(tabloria_apply_build_settings)
  tabloria_project_targets(_targets)
  foreach(_target ${_targets})
    tabloria_build_settings(${_target})
  endforeach()
endfunction()

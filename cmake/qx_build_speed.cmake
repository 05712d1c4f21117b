# Build time: what the compiler does again in every file is done once.
#
# Most of a file's compile time went into parsing <windows.h> (which pulls in
# every x86 intrinsics header) and the C++ standard headers, ~140,000 lines
# before the file's own code. qx_apply_build_speed(), called once by the top
# level after every folder was added, gives the libraries (qx_library) a
# precompiled <windows.h> (target qx_pch_code; every library reuses it,
# REUSE_FROM: it is compiled once) and unity groups (below). Only a system
# header goes in, never a project header: a file still names every project
# header it uses, and scripts/check-layers reads those #include lines.
#
# The test programs get the same precompiled <windows.h>, compiled once
# with their own flags (target qx_pch_tests). GoogleTest stays out of it:
# read first, it made GCC 12 draw false -Warray-bounds warnings on inlined
# std::string code in some fifteen test files (the header order changes the
# inlining). The small programs compile file by file without one.
#
# Switch: -DQX_PCH=OFF builds without it (each file then compiles from its
# own #include lines alone, which shows a missing system #include).
#
# ccache: a file compiled with a precompiled header is cached only with
# sloppiness pch_defines,time_macros (and include_file_mtime/ctime: the
# header is compiled moments before the files that use it). When the
# compiler launcher is ccache, qx_ccache_launcher() runs it as
# "env CCACHE_SLOPPINESS=... ccache", so no user configuration is needed.
# GCC writes a different precompiled header each time (same input, other
# bytes): ccache is told to hash the header's ".sum" file instead
# (CCACHE_PCH_EXTSUM), which names what the header was made from (compiler,
# flags, header list, the system headers' checksums), so a fresh build
# folder or worktree still finds its files in the shared cache.

option(QX_PCH "Precompiled <windows.h> for the libraries (build time only)" ON)

# Only <windows.h> (with every intrinsics header it pulls in, ~100,000
# lines): GCC reads a whole precompiled header in every file that uses it,
# and the standard headers made it cost more to load (~1 s) than they cost
# to parse where they are used. Measured per file: parsing <windows.h> 1.9 s,
# loading it precompiled 0.4 s.
set(QX_PCH_HEADERS <windows.h>)

# When the compiler launcher is ccache, run it with the sloppiness the
# precompiled headers need (ccache otherwise refuses to cache those files).
function(qx_ccache_launcher)
  foreach(lang C CXX)
    get_filename_component(launcher "${CMAKE_${lang}_COMPILER_LAUNCHER}" NAME)
    if(QX_PCH AND launcher STREQUAL "ccache")
      set(CMAKE_${lang}_COMPILER_LAUNCHER
          env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
          CCACHE_PCH_EXTSUM=1
          ${CMAKE_${lang}_COMPILER_LAUNCHER} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# <owner>'s precompiled header's ".sum" for ccache: what the header is made
# of. Written at configure time; the header itself is remade whenever any of
# this changes.
function(qx_pch_checksum owner)
  set(text "${CMAKE_CXX_COMPILER} ${CMAKE_CXX_COMPILER_VERSION}\n")
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  get_directory_property(options DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
  get_directory_property(definitions DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_DEFINITIONS)
  get_target_property(headers ${owner} PRECOMPILE_HEADERS)
  string(APPEND text "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}\n${options}\n${definitions}\n"
                     "${headers}\n")
  foreach(file /usr/${QX_TRIPLE}/include/windows.h /usr/${QX_TRIPLE}/include/winnt.h)
    if(EXISTS ${file})
      file(MD5 ${file} sum)
      string(APPEND text "${file} ${sum}\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/CMakeFiles/${owner}.dir/cmake_pch.hxx.gch.sum
       CONTENT "${text}" @ONLY)
endfunction()

# The files of cmake/unity-alone.txt compile without the precompiled header
# too: exactly as their own #include lines say. (GCC 12's bounds warnings on
# inlined std::string code follow the order in which headers were read: a
# library file where <windows.h> read first draws a false one is listed
# there as well.)
function(qx_pch_skip_alone target alone)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src IN LISTS srcs)
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    if(path IN_LIST alone)
      set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

function(qx_apply_build_speed)
  qx_apply_unity()
  if(NOT QX_PCH)
    return()
  endif()
  # The header owner, compiled with the flags of the libraries (the top
  # level's options and definitions).
  add_library(qx_pch_code OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_precompile_headers(qx_pch_code PRIVATE ${QX_PCH_HEADERS})
  qx_pch_checksum(qx_pch_code)
  qx_unity_alone(alone)
  get_property(libraries GLOBAL PROPERTY QX_ALL_LIBRARIES)
  foreach(target IN LISTS libraries)
    qx_pch_skip_alone(${target} "${alone}")
    target_precompile_headers(${target} REUSE_FROM qx_pch_code)
  endforeach()
  # The test programs (none in the 32-bit build): the same header, compiled
  # once with their flags.
  get_property(tests GLOBAL PROPERTY QX_ALL_TESTS)
  if(NOT tests)
    return()
  endif()
  add_library(qx_pch_tests OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(qx_pch_tests PRIVATE GTest::gtest)
  target_include_directories(qx_pch_tests PRIVATE ${CMAKE_SOURCE_DIR})
  qx_test_compile_options(qx_pch_tests)
  target_precompile_headers(qx_pch_tests PRIVATE ${QX_PCH_HEADERS})
  qx_pch_checksum(qx_pch_tests)
  foreach(target IN LISTS tests)
    qx_pch_skip_alone(${target} "${alone}")
    target_precompile_headers(${target} REUSE_FROM qx_pch_tests)
  endforeach()
endfunction()

# Unity build: the files of one library or test program are compiled in
# groups of about QX_UNITY_GROUP_SIZE, one compiler run per group, so the
# project's, GoogleTest's and the standard headers are parsed once per group
# instead of once per file.
#
# In a group each file is included by the group's generated source, so to
# the compiler it is a header: a test fixture in an anonymous namespace (the
# usual way a test file keeps its fixture to itself) then draws
# -Wsubobject-linkage, a warning meant for headers that a type with linkage
# derives from a file-local one. That one warning is switched off for the
# test programs' generated group sources only; a file compiled alone, and
# every library file, still gets it.
#
# A file's group follows from its own path (a hash), not from its place in
# the folder's file list: adding or removing a file changes no other file's
# group. The number of groups per target is the file count rounded up to a
# power of two, over the group size (a power of two too): when a target's
# file count doubles, each group splits in two, which never puts two files
# together that were not together before.
#
# Two files of one group share one translation unit: two file-local helpers
# of the same name (static functions, anonymous namespaces) collide there.
# Such a file is compiled alone: add its path (from the source root) to
# cmake/unity-alone.txt, one line, with the name that collides. To build
# without groups at all: -DQX_UNITY=OFF.
option(QX_UNITY "Compile the files of a library or test program in groups (build time only)" ON)
# Test programs whose files still compile one by one (none now: every
# test program passes its tests grouped). A program put here while its
# grouped faults are found must leave the list once its tests pass grouped.
set(QX_UNITY_TESTS_FILE_BY_FILE)
set(QX_UNITY_GROUP_SIZE 8 CACHE STRING "Files per unity group (about)")

# The paths of cmake/unity-alone.txt (words after the path are comments).
function(qx_unity_alone out)
  set(list_file ${CMAKE_SOURCE_DIR}/cmake/unity-alone.txt)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
  file(STRINGS ${list_file} lines REGEX "^[^# \t]")
  set(paths "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t].*" "" path "${line}")
    list(APPEND paths ${CMAKE_SOURCE_DIR}/${path})
  endforeach()
  set(${out} ${paths} PARENT_SCOPE)
endfunction()

# Unity groups for one target's C++ sources; out_groups: the groups' names.
function(qx_unity_groups target alone out_groups)
  get_target_property(srcs ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(grouped "")
  foreach(src IN LISTS srcs)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
    if(path IN_LIST alone OR NOT path MATCHES "^${CMAKE_SOURCE_DIR}/")
      continue()
    endif()
    list(APPEND grouped ${path})
  endforeach()
  set(${out_groups} "" PARENT_SCOPE)
  list(LENGTH grouped count)
  if(count LESS 2)
    return()
  endif()
  set(groups 1)
  while(groups LESS count)
    math(EXPR groups "${groups} * 2")
  endwhile()
  math(EXPR groups "${groups} / ${QX_UNITY_GROUP_SIZE}")
  if(groups LESS 1)
    set(groups 1)
  endif()
  set(used_groups "")
  foreach(path IN LISTS grouped)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${path})
    string(MD5 hash "${name}")
    string(SUBSTRING "${hash}" 0 6 hash)
    math(EXPR group "0x${hash} % ${groups}")
    set_source_files_properties(${path} TARGET_DIRECTORY ${target}
                                PROPERTIES UNITY_GROUP "${target}_${group}")
    list(APPEND used_groups "${target}_${group}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  list(REMOVE_DUPLICATES used_groups)
  set(${out_groups} ${used_groups} PARENT_SCOPE)
endfunction()

# A test program's generated group sources (named by CMake as below) are
# compiled with -Wno-subobject-linkage (see above).
function(qx_unity_test_groups target alone)
  qx_unity_groups(${target} "${alone}" groups)
  get_target_property(binary_dir ${target} BINARY_DIR)
  foreach(group IN LISTS groups)
    set_source_files_properties(
      ${binary_dir}/CMakeFiles/${target}.dir/Unity/unity_${group}_cxx.cxx
      TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endforeach()
endfunction()

# The libraries (qx_library) and the test programs (qx_test) get groups.
function(qx_apply_unity)
  if(NOT QX_UNITY)
    return()
  endif()
  qx_unity_alone(alone)
  get_property(libraries GLOBAL PROPERTY QX_ALL_LIBRARIES)
  foreach(target IN LISTS libraries)
    qx_unity_groups(${target} "${alone}" groups)
  endforeach()
  get_property(tests GLOBAL PROPERTY QX_ALL_TESTS)
  foreach(target IN LISTS tests)
    if(NOT target IN_LIST QX_UNITY_TESTS_FILE_BY_FILE)
      qx_unity_test_groups(${target} "${alone}")
    endif()
  endforeach()
endfunction()

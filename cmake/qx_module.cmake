# Helpers shared by the subsystem folders.
#
#   qx_library(NAME)            one static library from every *.cpp / *.c in the
#                               calling folder (picked up by glob, so new files
#                               need no edit here); headers are included as
#                               "qx/core/xxx.h" from the source root.
#   qx_library_link(NAME libs)  outside libraries a subsystem needs.
#   qx_test(NAME [ARGS...])     one test program from every *.cpp of the calling
#                               folder under tests/<layer>, linked with that
#                               layer's library (and so with what it links),
#                               GoogleTest and the shared test main (compiled
#                               once); the CTest entry runs it with ARGS.
#
# Which subsystem may use which is written once, in the LAYERS file of the
# source root: qx_read_layers() reads it, qx_link_layers() links every library
# with the libraries of the layers it may use and of the folders its 'cross'
# lines reach (the core/containers/system knot, the window start-up calling
# the settings start-up). scripts/check-layers holds the #include lines to
# the same file.

set_property(GLOBAL PROPERTY QX_ALL_LIBRARIES "")
set_property(GLOBAL PROPERTY QX_ALL_TESTS "")

# Folder (from the source root) -> property name.
function(qx_folder_key out folder)
  string(MAKE_C_IDENTIFIER "${folder}" key)
  set(${out} "QX_FOLDER_${key}" PARENT_SCOPE)
endfunction()

# QX_LAYERS (names in building order), QX_LAYER_FOLDERS, and per layer the
# properties QX_LAYER_FOLDER_<name>, QX_LAYER_USES_<name> (layer names) and
# QX_LAYER_CROSS_<name> (folders reached by crossings).
function(qx_read_layers)
  file(STRINGS ${CMAKE_SOURCE_DIR}/LAYERS lines REGEX "^(layer|cross)[ \t]")
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_SOURCE_DIR}/LAYERS)
  set(names "")
  set(folders "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(GET words 0 kind)
    if(kind STREQUAL "layer")
      list(GET words 1 name)
      list(GET words 2 folder)
      set(uses "")
      list(LENGTH words count)
      if(count GREATER 3)
        list(SUBLIST words 3 -1 uses)
      endif()
      list(APPEND names ${name})
      list(APPEND folders ${folder})
      set_property(GLOBAL PROPERTY QX_LAYER_FOLDER_${name} ${folder})
      set_property(GLOBAL PROPERTY QX_LAYER_USES_${name} ${uses})
      set_property(GLOBAL PROPERTY QX_LAYER_CROSS_${name} "")
    endif()
  endforeach()
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" words "${line}")
    list(GET words 0 kind)
    if(kind STREQUAL "cross")
      list(GET words 1 from)
      list(GET words 2 to)
      set(from_layer "")
      set(to_folder "")
      foreach(name folder IN ZIP_LISTS names folders)
        if(from MATCHES "^${folder}/")
          set(from_layer ${name})
        endif()
        if(to MATCHES "^${folder}/")
          set(to_folder ${folder})
        endif()
      endforeach()
      if(from_layer AND to_folder)
        set_property(GLOBAL APPEND PROPERTY QX_LAYER_CROSS_${from_layer} ${to_folder})
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY QX_LAYERS ${names})
  set_property(GLOBAL PROPERTY QX_LAYER_FOLDERS ${folders})
endfunction()

function(qx_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QX_ALL_LIBRARIES ${name})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  qx_folder_key(key ${folder})
  set_property(GLOBAL PROPERTY ${key} ${name})
endfunction()

function(qx_library_link name)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# The libraries (existing ones only) that layer <name> links.
function(qx_layer_links out name)
  get_property(uses GLOBAL PROPERTY QX_LAYER_USES_${name})
  get_property(cross GLOBAL PROPERTY QX_LAYER_CROSS_${name})
  set(folders "")
  foreach(used IN LISTS uses)
    get_property(folder GLOBAL PROPERTY QX_LAYER_FOLDER_${used})
    list(APPEND folders ${folder})
  endforeach()
  list(APPEND folders ${cross})
  list(REMOVE_DUPLICATES folders)
  set(libs "")
  foreach(folder IN LISTS folders)
    qx_folder_key(key ${folder})
    get_property(lib GLOBAL PROPERTY ${key})
    if(lib)
      list(APPEND libs ${lib})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# Called once all subsystem folders were added.
function(qx_link_layers)
  get_property(names GLOBAL PROPERTY QX_LAYERS)
  foreach(name IN LISTS names)
    get_property(folder GLOBAL PROPERTY QX_LAYER_FOLDER_${name})
    qx_folder_key(key ${folder})
    get_property(lib GLOBAL PROPERTY ${key})
    if(NOT lib)
      continue()
    endif()
    qx_layer_links(links ${name})
    if(links)
      target_link_libraries(${lib} PUBLIC ${links})
    endif()
    # Static libraries that call each other (the knot, crossings) are
    # repeated on the link line.
    set_property(TARGET ${lib} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  endforeach()
endfunction()

# The test programs' own sources are optimised less than the libraries they
# test (-O1 where the libraries get -O2): their code checks, it is not
# checked, and most of the build's time went into optimising it. -O1 keeps
# the flow analysis behind the warnings (uninitialised values).
function(qx_test_compile_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1>)
endfunction()

function(qx_test name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # The shared test main is compiled once for every test program.
  if(NOT TARGET qx_test_main)
    add_library(qx_test_main OBJECT ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
    target_include_directories(qx_test_main PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(qx_test_main PRIVATE GTest::gtest)
    qx_test_compile_options(qx_test_main)
  endif()
  add_executable(${name} ${srcs} $<TARGET_OBJECTS:qx_test_main>)
  qx_test_compile_options(${name})
  # tests/<layer>: the layer's own library, or what it would link.
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_property(folder GLOBAL PROPERTY QX_LAYER_FOLDER_${layer})
  set(libs "")
  if(folder)
    qx_folder_key(key ${folder})
    get_property(libs GLOBAL PROPERTY ${key})
    qx_layer_links(links ${layer})
    list(APPEND libs ${links})
  else()
    get_property(libs GLOBAL PROPERTY QX_ALL_LIBRARIES)
  endif()
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name} ${ARGN})
  # The limit only guards against a hang: on a two-core machine under load
  # the installer's tests (some 150 program starts under Wine) took 590 s.
  set_tests_properties(${name} PROPERTIES TIMEOUT 1500)
  set_property(GLOBAL APPEND PROPERTY QX_ALL_TESTS ${name})
endfunction()

# qx_test_data_embed(TARGET INC TABLE TYPE PREFIX [TERMINATED] FILES f...):
# the bytes of the files compiled into the test program TARGET, so that it
# needs no data files at run time. INC is generated in the current build
# folder (and put on TARGET's include path): one array PREFIX<n> per file,
# its bytes and a closing 0, and TABLE, an array of TYPE {name, bytes,
# size} in the order of the file names. TERMINATED ends the table with
# {"", nullptr, 0}.
function(qx_test_data_embed target inc table type prefix)
  cmake_parse_arguments(PARSE_ARGV 5 arg "TERMINATED" "" "FILES")
  set(files ${arg_FILES})
  list(SORT files)
  set(text "// Generated by qx_test_data_embed for ${target}.\n")
  set(rows "")
  set(index 0)
  foreach(f IN LISTS files)
    get_filename_component(name ${f} NAME)
    file(READ ${f} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(APPEND text "static const unsigned char ${prefix}${index}[] = {${bytes}0};\n")
    string(APPEND rows "    {\"${name}\", ${prefix}${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(arg_TERMINATED)
    string(APPEND rows "    {\"\", nullptr, 0}")
  endif()
  string(APPEND text "static const ${type} ${table}[] = {\n${rows}};\n")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${inc} CONTENT "${text}" @ONLY)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# qx_screenshot_test(NAME PROGRAM CHECK STATE...): the window program
# PROGRAM (a target) shown on a real display by
# tests/support/screenshot_run.sh, a screen taken at each STATE it reports,
# the screens checked by CHECK (a Python script of the calling folder). Each
# program has its own work folder, so its own Wine prefix and server: the
# screenshot tests may run at the same time. The limit only guards against
# a hang: a fresh Wine prefix under a loaded machine takes minutes to make.
function(qx_screenshot_test name program check)
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/screenshot_run.sh ${CMAKE_SOURCE_DIR}
                   $<TARGET_FILE:${program}> ${CMAKE_CURRENT_BINARY_DIR}/screenshot-${program}
                   ${program} ${CMAKE_CURRENT_SOURCE_DIR}/${check} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endfunction()

# A test program that drives a program as a user does, run on a real
# display (tests/support/xvfb_gtest_run.sh) in a Wine prefix of its own
# under the build folder; further arguments go to the test program.
function(qx_drive_test name program)
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/xvfb_gtest_run.sh ${CMAKE_SOURCE_DIR}
                   $<TARGET_FILE:${program}> ${CMAKE_CURRENT_BINARY_DIR}/drive-${program} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
endfunction()

# A screenshot test with its window program, programs/PROGRAM.cpp linked
# against LIBRARY and built with the test program TESTS (whose run needs it).
function(qx_screenshot_program name program library tests check)
  add_executable(${program} programs/${program}.cpp)
  target_link_libraries(${program} PRIVATE ${library})
  target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR})
  add_dependencies(${tests} ${program})
  qx_screenshot_test(${name} ${program} ${check} ${ARGN})
endfunction()

# The #include lines against LAYERS, as one of the tests.
function(qx_layer_check_test)
  add_test(NAME qx_layers COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layers)
endfunction()

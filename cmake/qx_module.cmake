# Helpers shared by the subsystem folders.
#
#   qx_library(NAME)            one static library from every *.cpp / *.c in the
#                               calling folder (picked up by glob, so new files
#                               need no edit here); headers are included as
#                               "qx/core/xxx.h" from the source root.
#   qx_library_link(NAME libs)  outside libraries a subsystem needs.
#   qx_test(NAME)               one test program from every *.cpp of the calling
#                               folder under tests/, linked with every subsystem
#                               library, GoogleTest and the shared test main.
#
# The framework's subsystems call each other in both directions (the core
# reports through the fatal-error path of the system layer, the system layer
# keeps its text in the core's String), so all subsystem libraries are linked
# as one group.

set_property(GLOBAL PROPERTY QX_ALL_LIBRARIES "")

function(qx_library name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY QX_ALL_LIBRARIES ${name})
endfunction()

function(qx_library_link name)
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

function(qx_link_libraries_together)
  get_property(libs GLOBAL PROPERTY QX_ALL_LIBRARIES)
  # A call may run down through every layer (editor -> window -> system ->
  # core), each hop needing one more pass over the group.
  list(LENGTH libs passes)
  foreach(lib IN LISTS libs)
    set(others ${libs})
    list(REMOVE_ITEM others ${lib})
    if(others)
      target_link_libraries(${lib} PUBLIC ${others})
    endif()
    set_property(TARGET ${lib} PROPERTY LINK_INTERFACE_MULTIPLICITY ${passes})
  endforeach()
endfunction()

function(qx_test name)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
  get_property(libs GLOBAL PROPERTY QX_ALL_LIBRARIES)
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

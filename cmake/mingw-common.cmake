# Shared part of the mingw-w64 cross toolchains. QX_TRIPLE is set by the
# per-target file that includes this one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER   ${QX_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QX_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${QX_TRIPLE}-windres)
set(CMAKE_AR           /usr/bin/${QX_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${QX_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Dependencies cross-built by scripts/setup.sh live in one prefix per target.
if(NOT QX_DEPS_ROOT)
  if(DEFINED ENV{QX_DEPS_ROOT})
    set(QX_DEPS_ROOT $ENV{QX_DEPS_ROOT})
  else()
    set(QX_DEPS_ROOT $ENV{HOME}/.cache/tabrellex/deps)
  endif()
endif()
set(QX_DEPS_PREFIX ${QX_DEPS_ROOT}/${QX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${QX_TRIPLE} ${QX_DEPS_PREFIX})
set(CMAKE_PREFIX_PATH ${QX_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

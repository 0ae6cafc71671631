# Cross toolchain for the win32 target: mingw-w64 i686 with the posix thread model (std::mutex and
# std::thread need it). The cross-built libraries live in a prefix outside the source tree.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

# Where scripts/setup puts them (scripts/env.sh decides the same way).
if(NOT VELTRANE_WIN32_PREFIX)
  if(DEFINED ENV{WIN32_PREFIX})
    set(VELTRANE_WIN32_PREFIX "$ENV{WIN32_PREFIX}")
  elseif(DEFINED ENV{VELTRANE_CACHE})
    set(VELTRANE_WIN32_PREFIX "$ENV{VELTRANE_CACHE}/win32-i686")
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(VELTRANE_WIN32_PREFIX "$ENV{XDG_CACHE_HOME}/veltrane/win32-i686")
  else()
    set(VELTRANE_WIN32_PREFIX "$ENV{HOME}/.cache/veltrane/win32-i686")
  endif()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELTRANE_WIN32_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32 ${VELTRANE_WIN32_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only here, never in the shell: the native build must keep finding the machine's own libraries.
if(VELTRANE_WIN32_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${VELTRANE_WIN32_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# Windows x86-64 with Debian's mingw-w64 toolchain (posix thread model, for std::thread and friends).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
# ZV_WINDOWS_DEPS: the prefix scripts/windows-deps prints (SDL2, libpng, libzip cross-built).
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${ZV_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under wine; its noise is left out of their output.
find_program(ZV_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(ZV_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZV_WINE64})
endif()

# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix threads, for
# std::thread). Programs are linked statically, so nestiq.exe needs no DLL
# beyond Windows' own; ctest runs them under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Each test program runs under Wine in a prefix of this build, inside a
# network namespace of its own (see tests/support/wine/wine-run).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tests/support/wine/wine-run")

# GCC 12 reports a false overlap inside std::string at -O2 and above
# (GCC bug 105329); with warnings as errors it would stop the build.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

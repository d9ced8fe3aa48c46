# Cross-building for 64-bit Windows with Debian's mingw-w64. The posix thread
# model: its libstdc++ has std::thread, which the picture decoder uses.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(HS_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HS_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HS_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${HS_MINGW}-windres)
# HS_WIN_PREFIX: where tools/windows/deps.sh put the SDL libraries built for Windows.
set(CMAKE_FIND_ROOT_PATH ${HS_WIN_PREFIX} /usr/${HS_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# SSE2 arithmetic is x86-64's own; the x87 unit, with its wider intermediates,
# would give other results than the other targets.
set(CMAKE_C_FLAGS_INIT "-mfpmath=sse -msse2")
set(CMAKE_CXX_FLAGS_INIT "-mfpmath=sse -msse2")
# The C and C++ runtimes and winpthreads go inside the program: it needs no DLL
# beside it but Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

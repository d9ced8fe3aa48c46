# The Windows build, before the libraries are found: SDL and its companions come
# from the prefix that tools/windows/deps.sh filled, static, never from the host.
if(NOT HS_WIN_PREFIX)
  message(FATAL_ERROR "set HS_WIN_PREFIX (tools/windows/build.sh does)")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${HS_WIN_PREFIX})

include(${CMAKE_CURRENT_LIST_DIR}/../static_sdl.cmake)

# The WebAssembly build, before the libraries are found: the dependencies come
# from the prefix that tools/web/deps.sh filled, never from the host's folders.
set(HS_WEB_PREFIX "" CACHE PATH "Prefix with SDL2, SDL2_image, SDL2_mixer built for WebAssembly")
if(NOT HS_WEB_PREFIX)
  message(FATAL_ERROR "set HS_WEB_PREFIX (tools/web/build.sh does)")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${HS_WEB_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${HS_WEB_PREFIX})

include(${CMAKE_CURRENT_LIST_DIR}/../static_sdl.cmake)

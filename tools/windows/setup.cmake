# The Windows build, before the libraries are found: SDL and its companions come
# from the prefix that tools/windows/deps.sh filled, static, never from the host.
if(NOT HS_WIN_PREFIX)
  message(FATAL_ERROR "set HS_WIN_PREFIX (tools/windows/build.sh does)")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${HS_WIN_PREFIX})

# SDL2_image's static package asks for libpng even when its own stb loader reads PNG.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()

# The static packages name only their -static targets.
foreach(lib SDL2_image SDL2_mixer)
  find_package(${lib} REQUIRED)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

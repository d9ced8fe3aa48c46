# The SDL libraries of a prefix that tools/sdl_deps.sh filled, found as the game's
# CMake asks for them: included by tools/web/setup.cmake and tools/windows/setup.cmake
# once they have put the prefix first.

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

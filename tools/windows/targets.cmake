# The Windows build, after the game's targets exist: a window program (no console
# of its own) with its icon and version in its resources.
enable_language(RC)
# main.cpp reads the wide command line itself; SDL's own main is not wanted.
target_compile_definitions(hs_flags INTERFACE SDL_MAIN_HANDLED)
target_link_options(hammerstone PRIVATE -mwindows)
# Every strtod goes through from_chars (src/platform/win32/strtod.cpp): mingw's own
# is not correctly rounded, and levels must read alike everywhere.
target_link_options(hs_platform INTERFACE -Wl,--wrap=__mingw_strtod)

find_program(HS_RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(HS_WIN_ICON ${CMAKE_BINARY_DIR}/hammerstone.ico)
set(_pngs)
foreach(_size 16 24 32 48 64 256)
  set(_png ${CMAKE_BINARY_DIR}/icon/${_size}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon
    COMMAND ${HS_RSVG_CONVERT} --format=png -w ${_size} -h ${_size} -o ${_png} ${CMAKE_SOURCE_DIR}/art/icon/hammerstone.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/art/icon/hammerstone.svg
    COMMENT "Rendering the ${_size} pixel icon")
  list(APPEND _pngs ${_png})
endforeach()
add_custom_command(OUTPUT ${HS_WIN_ICON}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/windows/make_ico.py ${HS_WIN_ICON} ${_pngs}
  DEPENDS ${_pngs} ${CMAKE_SOURCE_DIR}/tools/windows/make_ico.py
  COMMENT "Packing the icon for Windows")
add_custom_target(hs_win_icon DEPENDS ${HS_WIN_ICON})

string(REPLACE "." "," HS_VERSION_COMMAS "${PROJECT_VERSION}")
configure_file(${CMAKE_SOURCE_DIR}/tools/windows/hammerstone.rc.in ${CMAKE_BINARY_DIR}/hammerstone.rc @ONLY)
target_sources(hammerstone PRIVATE ${CMAKE_BINARY_DIR}/hammerstone.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/hammerstone.rc PROPERTIES OBJECT_DEPENDS ${HS_WIN_ICON})
add_dependencies(hammerstone hs_win_icon)

# The Windows file layer's own tests and the decimal ones, run under Wine by
# tools/windows/test.sh; GoogleTest from Debian's source copy.
option(HS_WIN_TESTS "Build the tests that run under Wine" ON)
if(HS_WIN_TESTS)
  set(HS_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${HS_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_executable(hs_windows_tests ${CMAKE_SOURCE_DIR}/tests/windows/files_test.cpp
                                  ${CMAKE_SOURCE_DIR}/tests/platform/decimal_test.cpp)
  target_link_libraries(hs_windows_tests PRIVATE hs_platform gtest gtest_main)
endif()

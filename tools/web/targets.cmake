# The WebAssembly build, after the game's targets exist: the page in site/ and the
# headless game for Node.
set(HS_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(HS_WEB_DIR ${CMAKE_SOURCE_DIR}/tools/web)

# Exceptions must stay exceptions: by default emscripten turns a throw into an abort,
# and a bad level file would end the game instead of giving a message.
target_compile_options(hs_flags INTERFACE -fexceptions)
target_link_options(hs_flags INTERFACE -fexceptions)

# Both link the same libraries; only the surroundings differ.
set(HS_WEB_LINK
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  # Called by SDL's audio and its callbacks, but left out by this emscripten
  # (read from a file: the dollar signs do not survive make and the shell).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library-funcs.json)

# The browser game: hammerstone.js and .wasm in site/, beside the page and the data.
set_target_properties(hammerstone PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HS_SITE_DIR})
target_link_options(hammerstone PRIVATE ${HS_WEB_LINK}
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,FS_createPath,FS_createDataFile,addRunDependency,removeRunDependency,UTF8ToString
  -sMIN_WEBGL_VERSION=1
  -sGL_WORKAROUND_SAFARI_GETCONTEXT_BUG=0  # WebGL 1 only; the workaround throws where WebGL is off
  "SHELL:--pre-js ${HS_WEB_DIR}/pre.js"
  "SHELL:--js-library ${HS_WEB_DIR}/library_page.js")
set_property(TARGET hammerstone APPEND PROPERTY LINK_DEPENDS ${HS_WEB_DIR}/pre.js ${HS_WEB_DIR}/library_page.js)

# The same game for Node, headless, with the real file system: it plays the replays.
add_executable(hammerstone_node ${CMAKE_SOURCE_DIR}/src/main.cpp ${CMAKE_SOURCE_DIR}/src/host/host.cpp)
target_link_libraries(hammerstone_node PRIVATE hs_game hs_sdl)
set_target_properties(hammerstone_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
target_link_options(hammerstone_node PRIVATE ${HS_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# Every include points down the layers: platform, then the game context with its
# records, then the rule folders, then app and host.
# Run as
#   cmake -DSRC=<a src folder> -P check.cmake
# It names every include that points up and fails if there is one.
if(NOT SRC)
  message(FATAL_ERROR "give -DSRC=<folder>")
endif()

# What each folder may not include.
set(forbidden_platform "game/;player/;world/;creatures/;menus/;sound/;app/;host/")
set(forbidden_game "player/;world/;creatures/;menus/;sound/;app/;host/")
set(forbidden_rules "app/;host/")
set(folders platform game player world creatures menus sound)

set(faults "")
foreach(folder ${folders})
  if(folder STREQUAL "platform")
    set(forbidden ${forbidden_platform})
  elseif(folder STREQUAL "game")
    set(forbidden ${forbidden_game})
  else()
    set(forbidden ${forbidden_rules})
  endif()
  file(GLOB_RECURSE files "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
      foreach(bad ${forbidden})
        string(FIND "${path}" "${bad}" at)
        if(at EQUAL 0)
          file(RELATIVE_PATH rel "${SRC}" "${file}")
          list(APPEND faults "${rel} includes \"${path}\": ${folder}/ sits below ${bad}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes that point up the layers:\n  ${text}")
endif()
message(STATUS "every include in ${SRC} points down the layers")

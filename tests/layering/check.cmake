# Every include points down the layers: platform, then the game context, then
# the rule folders, then app and host. The context holds the rules' records, so it
# may include a rule folder's header, and such a header may include nothing but
# the platform, the context and the other record headers: records are data, never
# a way around the layers.
# Run as
#   cmake -DSRC=<a src folder> -P check.cmake
# It names every include that points up and fails if there is one.
if(NOT SRC)
  message(FATAL_ERROR "give -DSRC=<folder>")
endif()

# What each folder may not include.
set(forbidden_platform "game/;player/;world/;creatures/;menus/;sound/;app/;host/")
set(forbidden_game "app/;host/")
set(rule_folders "player/;world/;creatures/;menus/;sound/")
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
      if(folder STREQUAL "game")
        foreach(rule ${rule_folders})
          string(FIND "${path}" "${rule}" at)
          if(at EQUAL 0 AND EXISTS "${SRC}/${path}")
            list(APPEND record_headers "${path}")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endforeach()

# The record headers the context includes lean only on the platform and the context.
if(record_headers)
  list(REMOVE_DUPLICATES record_headers)
endif()
foreach(header ${record_headers})
  file(STRINGS "${SRC}/${header}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
    string(FIND "${path}" "platform/" p)
    string(FIND "${path}" "game/" g)
    list(FIND record_headers "${path}" other)
    if((NOT p EQUAL 0 AND NOT g EQUAL 0 AND other EQUAL -1) OR path MATCHES "^platform/sdl/")
      list(APPEND faults "${header} includes \"${path}\": the context includes it for its records, so it may lean only on platform/, game/ and the other record headers")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes that point up the layers:\n  ${text}")
endif()
message(STATUS "every include in ${SRC} points down the layers")

# The play settings a player stored reach the level: headless auto-play screenshots taken at the same
# moment change with each stored setting that moves the notes (the note speed, the offset, the older
# offset migrated at start-up) and stay byte for byte the same when the stored value is the default.
#   -DQV=exe -DSTORE=store_settings -DOUT=prefix
# Each run gets a settings folder of its own (XDG_CONFIG_HOME), never the user's.
set(cases
  "default_speed|settings.speed=3.5|same"
  "speed|settings.speed=9|differs"
  "offset|settings.newOffset=-300|differs"
  "old_offset|settings.offset=-120|differs")

function(play name)
  set(config ${OUT}.${name}.config)
  file(REMOVE_RECURSE ${config})
  file(MAKE_DIRECTORY ${config})
  if(ARGN)
    execute_process(COMMAND ${STORE} ${config} ${ARGN} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "store_settings ${ARGN} failed (${rc}): ${err}")
    endif()
  endif()
  set(ENV{XDG_CONFIG_HOME} ${config})
  execute_process(COMMAND ${QV} play --headless --auto --screenshot ${OUT}.${name}.png --at 8
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the run with ${ARGN} ended with ${rc}: ${err}")
  endif()
endfunction()

play(empty)
file(SHA256 ${OUT}.empty.png empty)
foreach(entry ${cases})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 setting)
  list(GET fields 2 expect)
  play(${name} ${setting})
  file(SHA256 ${OUT}.${name}.png shot)
  if(expect STREQUAL "same" AND NOT shot STREQUAL empty)
    message(FATAL_ERROR "stored ${setting} (the default) changed the picture: ${OUT}.${name}.png")
  elseif(expect STREQUAL "differs" AND shot STREQUAL empty)
    message(FATAL_ERROR "stored ${setting} did not reach the level: ${OUT}.${name}.png is the default picture")
  endif()
endforeach()

# The game without a display: one line saying so, a minute of the headless demo in the house
# (the clown's log on standard output), exit status 0.   -DGAME=path -DWORKDIR=dir
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        ${GAME} --data-dir ${WORKDIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
if(NOT err MATCHES "No window \\(no display\\): running headless\\.")
  message(FATAL_ERROR "no line saying there is no display\n--- stderr\n${err}")
endif()
foreach(line "Gameplay Controller Awake" "Going to IdlePoint_")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the demo's log lacks \"${line}\"\n--- stdout\n${out}")
  endif()
endforeach()

# Runs a screenshot script in a window under a virtual display and checks each picture:
#   -DGAME=path -DSCRIPT=path -DWORKDIR=dir
# A picture must exist and must not be one flat colour (a flat PNG compresses to almost nothing).
find_program(XVFB_RUN xvfb-run REQUIRED)
# The system's GL and X libraries keep allocations for the life of the process; leak reports
# from them are not ours. Address and undefined-behaviour checks stay on.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/cwd)
# A script may ask for more of the game's options: "# game-args: --touch".
file(STRINGS ${SCRIPT} extra REGEX "^# game-args: ")
string(REGEX REPLACE "^# game-args: *" "" extra "${extra}")
separate_arguments(extra)
# Only the pictures are drawn: the frames between them would cost minutes on a software renderer.
# The pictures go to the data folder, not to the folder the game runs in.
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${GAME} ${extra} --draw-every 0
                        --data-dir ${WORKDIR} --script ${SCRIPT}
                WORKING_DIRECTORY ${WORKDIR}/cwd RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
file(STRINGS ${SCRIPT} shots REGEX "^screenshot ")
foreach(line IN LISTS shots)
  string(REGEX REPLACE "^screenshot +" "" png "${line}")
  if(NOT EXISTS ${WORKDIR}/${png})
    message(FATAL_ERROR "no picture ${png} in the data folder\n${err}")
  endif()
  file(SIZE ${WORKDIR}/${png} size)
  if(size LESS 20000)
    message(FATAL_ERROR "${png} is almost empty (${size} bytes)")
  endif()
endforeach()

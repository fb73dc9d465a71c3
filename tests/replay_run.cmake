# Records a scripted run with a state hash every frame, replays the recording, and requires the
# replay to run every frame and match every hash. A file that is no recording is refused.
#   -DGAME=path -DSCRIPT=path -DWORKDIR=dir
file(MAKE_DIRECTORY ${WORKDIR})
set(file ${WORKDIR}/run.ghr)
execute_process(COMMAND ${GAME} --headless --script ${SCRIPT} --record ${file} --hash-every 1
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "Recorded ([0-9]+) frames")
  message(FATAL_ERROR "recording: exit status ${status}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
set(frames ${CMAKE_MATCH_1})
execute_process(COMMAND ${GAME} --headless --replay ${file}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "Replayed ${frames} frames of [^\n]*: ${frames} state hashes matched")
  message(FATAL_ERROR "replay of ${frames} frames: exit status ${status}\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
message(STATUS "${frames} frames recorded and replayed, every hash matched")
execute_process(COMMAND ${GAME} --headless --replay ${SCRIPT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 2 OR NOT err MATCHES "not a recording of this game")
  message(FATAL_ERROR "a script given as a recording: exit status ${status}\n--- stderr\n${err}")
endif()
file(REMOVE ${file})

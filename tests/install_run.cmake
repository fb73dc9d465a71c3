# Installs the game under a fresh prefix, then runs the installed executable headless from
# another folder: it must find the installed content and play the house.   -DBUILD=dir -DWORKDIR=dir
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORKDIR}/prefix
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed (${status})\n${err}")
endif()
if(NOT EXISTS ${WORKDIR}/prefix/share/grinhouse/content/scenes/Gameplay.json)
  message(FATAL_ERROR "the content was not installed")
endif()
if(IS_SYMLINK ${WORKDIR}/prefix/share/grinhouse/content)
  message(FATAL_ERROR "the installed content is a link, not a copy")
endif()
execute_process(COMMAND ${WORKDIR}/prefix/bin/grinhouse --headless --scene Gameplay --frames 30
                        --data-dir ${WORKDIR}/data
                WORKING_DIRECTORY ${WORKDIR}/elsewhere
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "Gameplay Controller Awake")
  message(FATAL_ERROR "the installed game did not play (${status})\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
# A content folder asked for that holds none stops the game with a clear line.
execute_process(COMMAND ${WORKDIR}/prefix/bin/grinhouse --headless --frames 1 --content ${WORKDIR}/elsewhere
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT err MATCHES "No content folder .*give one with --content DIR")
  message(FATAL_ERROR "a folder without content was taken (${status})\n${err}")
endif()
file(REMOVE_RECURSE ${WORKDIR})

# Run by the Replay.* tests: the window program (offscreen) records a run, then the window
# program and the simulator each replay it into a new save folder, and the stored records must be
# the same bytes as the recorded run's.
#   -DGAME=sumball -DSIM=sumball-sim -DWORK=folder -DRUN="options of the recorded run"
#   -DEXPECT="text the recording must hold" (optional; several split by commas)
set(ENV{SDL_VIDEODRIVER} "offscreen")
set(ENV{SDL_AUDIODRIVER} "dummy")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/recorded)
# The outside addresses point at a closed port of this computer: every request fails, at
# whatever moment the machine gets to it, which the recording must keep.
file(WRITE ${WORK}/recorded/services.json [=[
{"addresses": {"remoteConfig": "https://127.0.0.1:9/remote-config.json",
               "geolocation": "https://127.0.0.1:9/country", "collector": ""}}
]=])
# A player who has answered the consent question already: the run goes straight to the home
# screen, and the starting record is part of what the replay must restore.
file(WRITE ${WORK}/recorded/prefs.json [=[{"CDPR/CCPA": 1}]=])
set(file ${WORK}/run.replay)
separate_arguments(run UNIX_COMMAND "${RUN}")

function(run_program what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
                    ERROR_VARIABLE err TIMEOUT 240)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${out}\n${err}")
    endif()
endfunction()

run_program("the recorded run" ${GAME} --save-dir ${WORK}/recorded --record ${file} ${run})
file(READ ${file} recording)
string(REPLACE "," ";" expected "${EXPECT}")
foreach(line IN LISTS expected)
    string(FIND "${recording}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the recording holds no \"${line}\"")
    endif()
endforeach()
if(NOT EXISTS ${WORK}/recorded/prefs.json)
    message(FATAL_ERROR "the recorded run saved no record")
endif()
file(READ ${WORK}/recorded/prefs.json recorded)

run_program("the window program's replay" ${GAME} --replay ${file} --save-dir ${WORK}/window)
run_program("the simulator's replay" ${SIM} --replay ${file} --save-dir ${WORK}/sim)
foreach(side window sim)
    file(READ ${WORK}/${side}/prefs.json replayed)
    if(NOT replayed STREQUAL recorded)
        execute_process(COMMAND diff ${WORK}/recorded/prefs.json ${WORK}/${side}/prefs.json
                        OUTPUT_VARIABLE difference)
        message(FATAL_ERROR "the ${side} replay's record differs from the recorded run's:\n"
                            "${difference}")
    endif()
endforeach()

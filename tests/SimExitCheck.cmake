# Run by the SimExit test: the simulator's command leaves its engine to the process's exit, but
# what the quit saves must be on disk when it has ended. One level by index, in a new save folder:
# the best distance of its bonus stage is stored only by the save at the quit.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${SIM} --level 0 --seed 1 --save-dir ${WORK}/save RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 240)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "sumball-sim failed (${result}):\n${out}\n${err}")
endif()
string(JSON best ERROR_VARIABLE bad GET "${out}" best_dist)
if(bad OR best LESS_EQUAL 0)
    message(FATAL_ERROR "expected a summary with a best distance above 0:\n${out}")
endif()
if(NOT EXISTS ${WORK}/save/prefs.json)
    message(FATAL_ERROR "the simulator left no record in ${WORK}/save")
endif()
file(READ ${WORK}/save/prefs.json prefs)
string(JSON data GET "${prefs}" Data)
string(JSON stored GET "${data}" bestDist)
string(JSON level GET "${data}" level)
# Both print the same float; compare as numbers to a thousandth.
if(NOT level EQUAL 0)
    message(FATAL_ERROR "the record's level was not put back to 0: ${level}")
endif()
string(REGEX MATCH "^[0-9]+\\.[0-9][0-9][0-9]" bestHead "${best}")
string(REGEX MATCH "^[0-9]+\\.[0-9][0-9][0-9]" storedHead "${stored}")
if(NOT bestHead STREQUAL storedHead)
    message(FATAL_ERROR "the record saved at the quit holds best distance ${stored}, the run reached ${best}")
endif()

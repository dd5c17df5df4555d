# Run by the SumballInstall test: cmake --install into PREFIX, then the installed layout and the
# installed game's own idea of where its data is.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result})")
endif()
foreach(f bin/sumball share/applications/sumball.desktop share/icons/hicolor/256x256/apps/sumball.png
          share/sumball/data/config/services.json share/sumball/data/maps)
    if(NOT EXISTS ${PREFIX}/${f})
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
file(READ ${PREFIX}/share/applications/sumball.desktop entry)
if(NOT entry MATCHES "Exec=sumball" OR NOT entry MATCHES "Icon=sumball")
    message(FATAL_ERROR "the launcher entry does not start sumball with its icon")
endif()
# Run from a folder with no data beside it and no SUMBALL_DATA_DIR, so only the prefix can answer.
set(ENV{SUMBALL_DATA_DIR} "")
execute_process(COMMAND ${PREFIX}/bin/sumball --where WORKING_DIRECTORY ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE where)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the installed sumball --where failed (${result})")
endif()
file(REAL_PATH ${PREFIX}/share/sumball/data expected)
if(NOT where MATCHES "data: ${expected}")
    message(FATAL_ERROR "the installed game looks for its data elsewhere:\n${where}")
endif()
file(REMOVE_RECURSE ${PREFIX})

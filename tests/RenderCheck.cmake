# Run by MapTools.RenderDrawsAMap: the map tool draws a shipped map headless into a PNG of the
# size it reports.
file(REMOVE ${OUT})
execute_process(COMMAND ${PROGRAM} render ${MAP} --out ${OUT} --width 300 RESULT_VARIABLE code
                OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "render exited ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT EXISTS ${OUT})
    message(FATAL_ERROR "render wrote no picture: ${out}")
endif()
file(READ ${OUT} head LIMIT 24 HEX)
string(SUBSTRING "${head}" 0 16 signature)
if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "not a PNG: ${signature}")
endif()
# The header's width and height (big-endian, bytes 16 to 23) match what the tool says it drew.
string(SUBSTRING "${head}" 32 8 w)
string(SUBSTRING "${head}" 40 8 h)
math(EXPR width "0x${w}")
math(EXPR height "0x${h}")
if(NOT out MATCHES "\\(${width} x ${height}\\)" OR width GREATER 300 OR height LESS width)
    message(FATAL_ERROR "picture is ${width} x ${height}; the tool said: ${out}")
endif()

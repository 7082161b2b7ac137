# Read by ctest before it runs any test: without a display of its own, the
# run gets a private virtual one, which every test inherits and which ends
# with ctest.
if("$ENV{DISPLAY}" STREQUAL "")
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/virtual-display.sh
        OUTPUT_VARIABLE display RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "No virtual display for the tests")
    endif()
    string(REGEX MATCH "DISPLAY=([^\n]*)\nXAUTHORITY=([^\n]*)" display "${display}")
    set(ENV{DISPLAY} ${CMAKE_MATCH_1})
    set(ENV{XAUTHORITY} ${CMAKE_MATCH_2})
endif()

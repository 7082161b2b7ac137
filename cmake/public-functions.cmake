# The public functions are the SKYVANE_API declarations of include/skyvane.h:
# SKYVANE_PUBLIC_FUNCTIONS lists their names, and the linker's version script
# that exports exactly them is written from that list.
set(SKYVANE_HEADER ${CMAKE_SOURCE_DIR}/include/skyvane.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SKYVANE_HEADER})
file(STRINGS ${SKYVANE_HEADER} declarations REGEX "^SKYVANE_API ")
set(SKYVANE_PUBLIC_FUNCTIONS)
foreach(declaration IN LISTS declarations)
    if(NOT declaration MATCHES "([A-Za-z_][A-Za-z0-9_]*)\\(")
        message(FATAL_ERROR "No function name in skyvane.h's line: ${declaration}")
    endif()
    list(APPEND SKYVANE_PUBLIC_FUNCTIONS ${CMAKE_MATCH_1})
endforeach()

set(SKYVANE_VERSION_SCRIPT ${CMAKE_BINARY_DIR}/exports.map)
list(JOIN SKYVANE_PUBLIC_FUNCTIONS ";\n        " exported)
# Written only when it changes, so the library is relinked only then.
file(CONFIGURE OUTPUT ${SKYVANE_VERSION_SCRIPT}
    CONTENT "{\n    global:\n        ${exported};\n    local:\n        *;\n};\n")

# The files the library reads at run time, as the table of
# src/skyvane/render/asset_files.h names them: every quoted string outside
# its comments. The build folder's copies, the install and the CMake package
# take them from here, and the install test too.

# Sets `out` to the names, in the table's order. A name with no file in
# assets/, or a file there that the table does not name, stops the configure.
function(skyvane_asset_files source_dir out)
    set(table ${source_dir}/src/skyvane/render/asset_files.h)
    file(STRINGS ${table} lines REGEX "\"")
    set(names)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "//.*" "" code "${line}")
        string(REGEX MATCHALL "\"[^\"]+\"" quoted "${code}")
        foreach(name IN LISTS quoted)
            string(REPLACE "\"" "" name ${name})
            list(APPEND names ${name})
        endforeach()
    endforeach()
    # A configure looks again when the table or the folder changes; a script
    # has nothing to configure.
    if(CMAKE_SCRIPT_MODE_FILE)
        file(GLOB shipped RELATIVE ${source_dir}/assets ${source_dir}/assets/*)
    else()
        file(GLOB shipped CONFIGURE_DEPENDS RELATIVE ${source_dir}/assets ${source_dir}/assets/*)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    endif()
    set(named ${names})
    list(SORT named)
    list(SORT shipped)
    if(NOT named STREQUAL shipped)
        message(FATAL_ERROR "${table} names ${named}; assets/ holds ${shipped}")
    endif()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

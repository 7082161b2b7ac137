# Installs the build into a fresh prefix, builds examples/hello.c against it
# once through find_package(skyvane) and once through pkg-config, and runs
# both from the installed assets folder.
# cmake -D BUILD_DIR=... -D SOURCE_DIR=... -D WORK_DIR=... -D C_COMPILER=... -P install_test.cmake

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "failed (${result}): ${command}\n${out}")
    endif()
    set(run_output "${out}" PARENT_SCOPE)
endfunction()

# A host run from the assets folder finds all five files: its render thread
# prints no failure and the host ends cleanly.
function(run_hello program)
    run(${program} WORKING_DIRECTORY ${PREFIX}/share/skyvane)
    if(NOT run_output MATCHES "hello: points in slots" OR run_output MATCHES "Failed|Error")
        message(FATAL_ERROR "${program} printed:\n${run_output}")
    endif()
endfunction()

set(PREFIX ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

foreach(file include/skyvane.h lib/libskyvane.so lib/pkgconfig/skyvane.pc
        lib/cmake/skyvane/skyvaneConfig.cmake share/skyvane/vertex.glsl
        share/skyvane/fragment.glsl share/skyvane/mesh_vertex.glsl
        share/skyvane/mesh_fragment.glsl share/skyvane/Icosphere.obj)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

# CMake: find_package(skyvane) and skyvane::skyvane.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/hosts/consumer -B ${WORK_DIR}/cmake-build
    -D CMAKE_PREFIX_PATH=${PREFIX} -D CMAKE_C_COMPILER=${C_COMPILER}
    -D HELLO_SOURCE=${SOURCE_DIR}/examples/hello.c)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
file(READ ${WORK_DIR}/cmake-build/assets_dir.txt assets_dir)
file(REAL_PATH ${assets_dir} assets_dir)
file(REAL_PATH ${PREFIX}/share/skyvane expected_assets_dir)
if(NOT assets_dir STREQUAL expected_assets_dir)
    message(FATAL_ERROR "skyvane_ASSETS_DIR is ${assets_dir}, not ${expected_assets_dir}")
endif()
run_hello(${WORK_DIR}/cmake-build/hello)

# pkg-config: the flags alone build the host.
set(ENV{PKG_CONFIG_PATH} ${PREFIX}/lib/pkgconfig)
run(pkg-config --cflags --libs skyvane)
separate_arguments(flags UNIX_COMMAND "${run_output}")
run(pkg-config --variable=libdir skyvane)
string(STRIP "${run_output}" libdir)
run(${C_COMPILER} -std=c99 -Wall -Wextra -Werror -pedantic ${SOURCE_DIR}/examples/hello.c
    ${flags} -Wl,-rpath,${libdir} -o ${WORK_DIR}/hello-pkg-config)
run_hello(${WORK_DIR}/hello-pkg-config)

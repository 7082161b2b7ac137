# Installs the build into a fresh prefix, builds examples/hello.c against it
# once through find_package(skyvane) and once through pkg-config, and runs
# both, and a Python host through the installed binding, on PYTHONPATH and
# pip installed from the tree, from a folder that holds none of the
# library's files.
# cmake -D BUILD_DIR=... -D SOURCE_DIR=... -D WORK_DIR=... -D C_COMPILER=... -D PYTHON=...
#   -P install_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/pip_install.cmake)
include(${SOURCE_DIR}/cmake/asset-files.cmake)

# A host run from elsewhere finds all six files in the installed tree: its
# render thread prints no failure and the host ends cleanly.
function(run_hello program)
    run(${program} WORKING_DIRECTORY ${ELSEWHERE})
    if(NOT run_output MATCHES "hello: points in slots" OR run_output MATCHES "Failed|Error")
        message(FATAL_ERROR "${program} printed:\n${run_output}")
    endif()
endfunction()

set(PREFIX ${WORK_DIR}/prefix)
set(ELSEWHERE ${WORK_DIR}/elsewhere)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${ELSEWHERE})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

skyvane_asset_files(${SOURCE_DIR} asset_files)
list(TRANSFORM asset_files PREPEND share/skyvane/)
foreach(file include/skyvane.h lib/libskyvane.so lib/pkgconfig/skyvane.pc
        lib/cmake/skyvane/skyvaneConfig.cmake ${asset_files}
        share/skyvane/python/skyvane.py share/skyvane/python/setup.py
        share/skyvane/python/pyproject.toml)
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

# Python: the installed module loads the installed library and opens the view.
set(ENV{PYTHONPATH} ${PREFIX}/share/skyvane/python)
run(${PYTHON} -c "import skyvane
with skyvane.Plot(320, 240) as plot:
    plot.point(0.0, 0.0, 0.0)
    print('library', skyvane.find_library(), plot.state.name)"
    WORKING_DIRECTORY ${ELSEWHERE})
file(REAL_PATH ${PREFIX}/lib/libskyvane.so installed_library)
if(NOT run_output MATCHES "library ${installed_library} OPEN" OR run_output MATCHES "Failed|Error")
    message(FATAL_ERROR "the installed binding printed:\n${run_output}")
endif()

# pip: the installed tree's binding folder, installed into a fresh virtual
# environment, carries the installed library.
pip_install_and_run(${PREFIX}/share/skyvane/python ${WORK_DIR} ${PYTHON} ${ELSEWHERE})

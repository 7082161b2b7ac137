# Helpers of the tests that install the library or its binding: run(), and
# pip_install_and_run(), which builds the binding offline into a fresh
# virtual environment and runs a Python host with it.

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "failed (${result}): ${command}\n${out}")
    endif()
    set(run_output "${out}" PARENT_SCOPE)
endfunction()

# A virtual environment of `python` that sees the system's packages (Debian's
# setuptools, wheel and numpy), `pip install` of `folder` into it from no
# index and no configuration, and a host run from `elsewhere` with no
# PYTHONPATH: it must import the package from the environment, load the
# library the package carries and open the view.
function(pip_install_and_run folder work python elsewhere)
    set(venv ${work}/venv)
    file(REMOVE_RECURSE ${venv})
    run(${python} -m venv --system-site-packages ${venv})
    unset(ENV{PYTHONPATH})
    run(${venv}/bin/python -m pip --isolated install --no-build-isolation --no-index
        --no-cache-dir --disable-pip-version-check ${folder})
    run(${venv}/bin/python -c "import skyvane
with skyvane.Plot(320, 240) as plot:
    plot.point(0.0, 0.0, 0.0)
    print('module', skyvane.__file__, 'library', skyvane.find_library(), plot.state.name)"
        WORKING_DIRECTORY ${elsewhere})
    file(GLOB package LIST_DIRECTORIES true ${venv}/lib/python3*/site-packages/skyvane)
    if(NOT run_output MATCHES "module ${package}/__init__.py library ${package}/libskyvane.so OPEN"
       OR run_output MATCHES "Failed|Error|Cannot")
        message(FATAL_ERROR "the binding pip installed from ${folder} printed:\n${run_output}")
    endif()
endfunction()

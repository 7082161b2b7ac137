# SKYVANE_NUMPY_PYTHON: a Python 3 interpreter for the programs that want
# numpy. Debian's python3-numpy serves the system interpreter, which another
# interpreter first on the PATH may not match.
find_package(Python3 3.8 COMPONENTS Interpreter REQUIRED)
set(SKYVANE_NUMPY_PYTHON ${Python3_EXECUTABLE})
execute_process(COMMAND ${SKYVANE_NUMPY_PYTHON} -c "import numpy" RESULT_VARIABLE no_numpy
    OUTPUT_QUIET ERROR_QUIET)
if(no_numpy AND EXISTS /usr/bin/python3)
    set(SKYVANE_NUMPY_PYTHON /usr/bin/python3)
endif()

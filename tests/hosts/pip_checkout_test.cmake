# pip install of the checkout's python/ folder, as a user does after
# `make build`: the binding finds the library in build/ beside it. The
# folder is laid out afresh with this build as its build/, so the test
# installs the library it was built with whatever the build folder's name.
# cmake -D BUILD_DIR=... -D SOURCE_DIR=... -D WORK_DIR=... -D PYTHON=... -P pip_checkout_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/pip_install.cmake)

set(CHECKOUT ${WORK_DIR}/checkout)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${CHECKOUT} ${WORK_DIR}/elsewhere)
file(COPY ${SOURCE_DIR}/python DESTINATION ${CHECKOUT} PATTERN __pycache__ EXCLUDE)
file(CREATE_LINK ${BUILD_DIR} ${CHECKOUT}/build SYMBOLIC)
pip_install_and_run(${CHECKOUT}/python ${WORK_DIR} ${PYTHON} ${WORK_DIR}/elsewhere)
# The folder installed from is left as it was.
file(GLOB left RELATIVE ${CHECKOUT}/python ${CHECKOUT}/python/*)
list(SORT left)
if(NOT left STREQUAL "pyproject.toml;setup.py;skyvane.py")
    message(FATAL_ERROR "pip left in the binding's folder: ${left}")
endif()

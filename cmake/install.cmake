# cmake --install: the library, its header, the six files it reads at run
# time, the Python binding, a CMake package (find_package(skyvane),
# skyvane::skyvane) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SKYVANE_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/skyvane)
set(SKYVANE_ASSETS_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/skyvane)

# An installed library finds its assets by this way from its own folder
# (bin for a DLL, the lib folder otherwise) to share/skyvane.
if(WIN32)
    set(SKYVANE_LIBRARY_INSTALL_DIR ${CMAKE_INSTALL_BINDIR})
else()
    set(SKYVANE_LIBRARY_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR})
endif()
file(RELATIVE_PATH SKYVANE_LIBRARY_TO_ASSETS /prefix/${SKYVANE_LIBRARY_INSTALL_DIR}
    /prefix/${SKYVANE_ASSETS_INSTALL_DIR})
target_compile_definitions(skyvane_objects PRIVATE
    SKYVANE_INSTALLED_ASSETS_FROM_LIBRARY="${SKYVANE_LIBRARY_TO_ASSETS}")

install(TARGETS skyvane EXPORT skyvane_targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/skyvane.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${SKYVANE_ASSETS} DESTINATION ${SKYVANE_ASSETS_INSTALL_DIR})
# Put on PYTHONPATH, the module finds the library of the tree it sits in;
# pip install of the folder builds a package that carries them.
install(FILES ${CMAKE_SOURCE_DIR}/python/skyvane.py ${CMAKE_SOURCE_DIR}/python/setup.py
    ${CMAKE_SOURCE_DIR}/python/pyproject.toml DESTINATION ${SKYVANE_ASSETS_INSTALL_DIR}/python)

install(EXPORT skyvane_targets NAMESPACE skyvane:: FILE skyvaneTargets.cmake
    DESTINATION ${SKYVANE_CMAKE_INSTALL_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/skyvaneConfig.cmake.in
    ${CMAKE_BINARY_DIR}/skyvaneConfig.cmake
    INSTALL_DESTINATION ${SKYVANE_CMAKE_INSTALL_DIR}
    PATH_VARS SKYVANE_ASSETS_INSTALL_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/skyvaneConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/skyvaneConfig.cmake ${CMAKE_BINARY_DIR}/skyvaneConfigVersion.cmake
    DESTINATION ${SKYVANE_CMAKE_INSTALL_DIR})

set(SKYVANE_PC_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The way up from the .pc file to the prefix, e.g. ../.. for lib/pkgconfig.
file(RELATIVE_PATH SKYVANE_PC_TO_PREFIX /prefix/${SKYVANE_PC_INSTALL_DIR} /prefix)
string(REGEX REPLACE "/$" "" SKYVANE_PC_TO_PREFIX ${SKYVANE_PC_TO_PREFIX})
string(JOIN ", " SKYVANE_ASSET_NAMES ${SKYVANE_ASSET_FILES})
configure_file(${CMAKE_SOURCE_DIR}/cmake/skyvane.pc.in ${CMAKE_BINARY_DIR}/skyvane.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/skyvane.pc DESTINATION ${SKYVANE_PC_INSTALL_DIR})

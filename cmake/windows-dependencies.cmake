# GLFW, GLM, CivetWeb and libjpeg-turbo for the Windows build. GLFW, CivetWeb
# and libjpeg-turbo are compiled from Debian's source packages, fetched once
# into the build folder, into static libraries, so the DLL carries them.
set(source_download ${CMAKE_BINARY_DIR}/sources)
file(GLOB glfw_sources LIST_DIRECTORIES true ${source_download}/glfw3-*)
file(GLOB civetweb_sources LIST_DIRECTORIES true ${source_download}/civetweb-*)
file(GLOB jpeg_sources LIST_DIRECTORIES true ${source_download}/libjpeg-turbo-*)
if(NOT glfw_sources OR NOT civetweb_sources OR NOT jpeg_sources)
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-windows-sources.sh ${source_download}
        RESULT_VARIABLE fetch_failed)
    if(fetch_failed)
        message(FATAL_ERROR "Could not fetch the sources of GLFW, CivetWeb and libjpeg-turbo "
                            "into ${source_download}")
    endif()
    file(GLOB glfw_sources LIST_DIRECTORIES true ${source_download}/glfw3-*)
    file(GLOB civetweb_sources LIST_DIRECTORIES true ${source_download}/civetweb-*)
    file(GLOB jpeg_sources LIST_DIRECTORIES true ${source_download}/libjpeg-turbo-*)
endif()
set(SKYVANE_GLFW_SOURCE_DIR "${glfw_sources}" CACHE PATH "GLFW source tree for the Windows build")
if(NOT EXISTS "${SKYVANE_GLFW_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GLFW source in ${SKYVANE_GLFW_SOURCE_DIR}")
endif()
set(BUILD_SHARED_LIBS OFF)
set(GLFW_BUILD_EXAMPLES OFF)
set(GLFW_BUILD_TESTS OFF)
set(GLFW_BUILD_DOCS OFF)
set(GLFW_INSTALL OFF)
add_subdirectory(${SKYVANE_GLFW_SOURCE_DIR} ${CMAKE_BINARY_DIR}/glfw EXCLUDE_FROM_ALL)
get_directory_property(glfw_version DIRECTORY ${SKYVANE_GLFW_SOURCE_DIR} DEFINITION GLFW_VERSION)
if(NOT glfw_version VERSION_GREATER_EQUAL 3.3)
    message(FATAL_ERROR "GLFW 3.3 or later is needed, found ${glfw_version}")
endif()

# GLM is header-only and the same for every target, but its directory holds
# the build machine's own headers too: expose only glm/ through a link.
find_path(SKYVANE_GLM_INCLUDE_DIR glm/glm.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(glm_include ${CMAKE_BINARY_DIR}/glm-include)
file(MAKE_DIRECTORY ${glm_include})
file(CREATE_LINK ${SKYVANE_GLM_INCLUDE_DIR}/glm ${glm_include}/glm SYMBOLIC)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${glm_include})

# stb's headers (the PNG writer, the overlay's font) are header-only too; its folder holds only stb's headers.
find_path(SKYVANE_STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include/stb NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# CivetWeb, from Debian's civetweb source package: its one C file, with the
# WebSocket and without TLS, CGI or file serving.
set(SKYVANE_CIVETWEB_SOURCE_DIR "${civetweb_sources}" CACHE PATH "CivetWeb source tree for the Windows build")
if(NOT EXISTS "${SKYVANE_CIVETWEB_SOURCE_DIR}/src/civetweb.c")
    message(FATAL_ERROR "No CivetWeb source in ${SKYVANE_CIVETWEB_SOURCE_DIR}")
endif()
add_library(civetweb STATIC EXCLUDE_FROM_ALL ${SKYVANE_CIVETWEB_SOURCE_DIR}/src/civetweb.c)
target_include_directories(civetweb SYSTEM PUBLIC ${SKYVANE_CIVETWEB_SOURCE_DIR}/include)
target_compile_definitions(civetweb PRIVATE USE_WEBSOCKET NO_SSL NO_CGI NO_FILES NO_CACHING)
target_compile_options(civetweb PRIVATE -w)
target_link_libraries(civetweb PUBLIC ws2_32)

# libjpeg-turbo, from Debian's source package: its TurboJPEG library, static,
# with its SIMD code assembled by nasm. Its own CMake project, built once
# while this one is configured, with the same cross compilers.
set(SKYVANE_JPEG_SOURCE_DIR "${jpeg_sources}" CACHE PATH "libjpeg-turbo source tree for the Windows build")
if(NOT EXISTS "${SKYVANE_JPEG_SOURCE_DIR}/turbojpeg.h")
    message(FATAL_ERROR "No libjpeg-turbo source in ${SKYVANE_JPEG_SOURCE_DIR}")
endif()
set(jpeg_build ${CMAKE_BINARY_DIR}/libjpeg-turbo)
if(NOT EXISTS ${jpeg_build}/libturbojpeg.a)
    find_program(SKYVANE_NASM nasm REQUIRED)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${SKYVANE_JPEG_SOURCE_DIR} -B ${jpeg_build}
                -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
                -DCMAKE_INSTALL_PREFIX=${jpeg_build}/unused -DCMAKE_ASM_NASM_COMPILER=${SKYVANE_NASM}
                -DENABLE_SHARED=0 -DWITH_TURBOJPEG=1 -DWITH_SIMD=1 -DREQUIRE_SIMD=1
        RESULT_VARIABLE jpeg_configured OUTPUT_QUIET)
    if(jpeg_configured EQUAL 0)
        execute_process(COMMAND ${CMAKE_COMMAND} --build ${jpeg_build} --target turbojpeg-static
                        RESULT_VARIABLE jpeg_built OUTPUT_QUIET)
    endif()
    if(NOT jpeg_configured EQUAL 0 OR NOT jpeg_built EQUAL 0)
        message(FATAL_ERROR "libjpeg-turbo could not be built in ${jpeg_build}")
    endif()
endif()
add_library(turbojpeg STATIC IMPORTED)
set_target_properties(turbojpeg PROPERTIES IMPORTED_LOCATION ${jpeg_build}/libturbojpeg.a
    INTERFACE_INCLUDE_DIRECTORIES ${SKYVANE_JPEG_SOURCE_DIR})

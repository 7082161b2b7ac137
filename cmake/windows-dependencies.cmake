# GLFW and GLM for the Windows build. GLFW is compiled from Debian's glfw3
# source package, fetched once into the build folder, into a static library,
# so the DLL carries it.
set(glfw_download ${CMAKE_BINARY_DIR}/sources)
file(GLOB glfw_sources LIST_DIRECTORIES true ${glfw_download}/glfw3-*)
if(NOT glfw_sources)
    execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-glfw-source.sh ${glfw_download}
        RESULT_VARIABLE fetch_failed)
    if(fetch_failed)
        message(FATAL_ERROR "Could not fetch GLFW's source into ${glfw_download}")
    endif()
    file(GLOB glfw_sources LIST_DIRECTORIES true ${glfw_download}/glfw3-*)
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

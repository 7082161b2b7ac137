// The files the library reads, as the source tree ships them.
#pragma once

#include <filesystem>

constexpr const char* SHADER_FILES[] = {"vertex.glsl", "fragment.glsl", "quad_vertex.glsl",
                                        "mesh_vertex.glsl", "mesh_fragment.glsl"};

// Copies the shaders, and the mesh too when asked, into the folder.
inline void copy_assets(const std::filesystem::path& into, bool with_mesh) {
    const std::filesystem::path assets = std::filesystem::path(SKYVANE_SOURCE_DIR) / "assets";
    for (const char* name : SHADER_FILES)
        std::filesystem::copy_file(assets / name, into / name);
    if (with_mesh)
        std::filesystem::copy_file(assets / "Icosphere.obj", into / "Icosphere.obj");
}

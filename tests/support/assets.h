// The files the library reads, copied from the source tree's assets folder.
#pragma once

#include "skyvane/render/asset_files.h"

#include <filesystem>

// Copies the shaders, and the mesh too when asked, into the folder.
inline void copy_assets(const std::filesystem::path& into, bool with_mesh) {
    const std::filesystem::path assets = std::filesystem::path(SKYVANE_SOURCE_DIR) / "assets";
    for (const char* name : SHADER_FILES)
        std::filesystem::copy_file(assets / name, into / name);
    if (with_mesh)
        std::filesystem::copy_file(assets / MESH_PATH, into / MESH_PATH);
}

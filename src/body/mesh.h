// The OBJ loader and the process-wide cache of parsed meshes.
#pragma once

#include "body/records.h"

#include <string>
#include <unordered_map>

// Parsed meshes by path, for the life of the library. Render thread only.
extern std::unordered_map<std::string, mesh_t> mesh_cache;

// Parses vertex positions and triangle indices; false when the file cannot be
// read (mesh untouched).
bool parse_obj(mesh_t& mesh, const char* path);

// A copy of the cached mesh for the path, parsing it on the first call.
bool get_cached_mesh(const char* path, mesh_t& mesh);

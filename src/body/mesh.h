// The OBJ loader and the process-wide cache of parsed meshes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

// One parsed OBJ file. Copies share the arrays, which the mesh cache owns.
struct mesh_t {
    float* vertices;
    int32_t vertex_float_count;
    int32_t* indices;
    int32_t index_count;
};

// Parsed meshes by path, for the life of the library. The cache owns the
// arrays of its meshes and frees them when the library unloads (the render
// thread has stopped by then). Render thread only.
struct mesh_cache_t : std::unordered_map<std::string, mesh_t> {
    mesh_cache_t() = default;
    mesh_cache_t(const mesh_cache_t&) = delete;
    mesh_cache_t& operator=(const mesh_cache_t&) = delete;
    ~mesh_cache_t();
};
extern mesh_cache_t mesh_cache;

// Parses vertex positions and triangle indices; false when the file cannot be
// read or its arrays cannot be allocated (mesh untouched).
//
// A record is a line that starts with "v " or "f ". A vertex record stores
// exactly three floats: values past the third are dropped and missing ones
// are 0. A face keeps the vertex numbers of its first three references that
// hold a '/'; a face with fewer such references, or one naming no vertex of
// the file, is dropped, so every stored index names a stored vertex.
bool parse_obj(mesh_t& mesh, const char* path);

// Frees the arrays of a mesh from parse_obj and zeroes it.
void release_mesh(mesh_t& mesh);

// The largest distance of a vertex from the origin, about which the mesh is
// built: the radius of the sphere the mesh stands for.
float mesh_radius(const mesh_t& mesh);

// A copy of the cached mesh for the path, parsing it on the first call.
bool get_cached_mesh(const char* path, mesh_t& mesh);

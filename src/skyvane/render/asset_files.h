// The files the library reads at run time, each named once: the set-up and
// the frames find them (assets.h), the build copies them beside the library,
// the install puts them in share/skyvane, and the tests copy them, all from
// this table. The build reads the names as the quoted strings of this file,
// and holds them to the files of the assets folder.
#pragma once

#include <cstddef>

// The stages of the set-up's three programs, as SHADER_FILES lists them.
enum shader_file_t : size_t {
    POINT_VERTEX_SHADER, // the sphere sprites
    FRAGMENT_SHADER,     // the sprites' and the large points' quads
    QUAD_VERTEX_SHADER,  // the points too large on screen for a sprite
    MESH_VERTEX_SHADER,  // the points that reach the eye's near plane
    MESH_FRAGMENT_SHADER,
    SHADER_FILE_COUNT
};

// In shader_file_t's order, which is also the order the set-up looks for them.
constexpr const char* SHADER_FILES[SHADER_FILE_COUNT] = {
    "vertex.glsl", "fragment.glsl", "quad_vertex.glsl", "mesh_vertex.glsl", "mesh_fragment.glsl"};

// The mesh every point is drawn with, read by the frame that first draws one.
constexpr const char* MESH_PATH = "Icosphere.obj";

// The per-point GPU body: built from the cached mesh and drawn.
#pragma once

#include "body/records.h"

#include <glm/glm.hpp>

// The mesh every point is drawn with, read from the current directory.
constexpr const char* MESH_PATH = "Icosphere.obj";

// Builds the body's own vertex array and buffers from the mesh of the OBJ
// file; false leaves the body untouched.
bool load_body(body_t& body, const char* path);

// Builds the body from MESH_PATH with the given scale and colour; false
// when the mesh cannot be loaded (the body is then untouched).
bool init_body(body_t& body, float scale, const glm::vec4& color);

// Draws the body with its program, model matrix times scale, and colour.
void draw_body(const body_t& body);

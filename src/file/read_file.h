// Whole-file reads, in text mode, for the shaders and the mesh.
#pragma once

#include <string>

// Reads a whole text file; false (text untouched) when it cannot be opened
// or read.
bool read_file(std::string& text, const char* path);

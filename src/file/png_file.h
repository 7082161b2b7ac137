// Writing a picture as a PNG file, under a UTF-8 path on every platform.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <string>

// Writes width x height 8-bit RGB pixels, rows from the top, as a PNG file:
// whole under a name of its own beside the path first, then renamed to the
// path, so the path never holds half a picture and a failed write leaves it
// as it was. False with the reason (the system's words) when the file
// cannot be written; `exists` tells a new_only path that is taken already.
bool write_png(const std::string& path, const uint8_t* rgb, int32_t width, int32_t height,
               file_mode_t mode, std::string& reason, bool* exists = nullptr);

// Reading a PNG file back, to compare what the library wrote with what it drew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct png_image_t {
    int width = 0;
    int height = 0;
    int channels = 0;         // as stored in the file
    std::vector<uint8_t> rgb; // rows from the top
};

// False when the file is missing or no PNG.
bool read_png(const std::string& path, png_image_t& image);

// Reading a PNG file back with stb_image.
#include "support/png_read.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstring>

// Decodes to three bytes per pixel whatever the file stores, so 2 x 2 pixels give 12 bytes, while
// channels keeps the file's own count. On failure the caller's image stays untouched.
bool read_png(const std::string& path, png_image_t& image) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr)
        return false;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
    stbi_image_free(pixels);
    return true;
}

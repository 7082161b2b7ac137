// Writing a picture as a PNG file through stb_image_write, opening the path
// as UTF-8 on every platform.
#include "file/png_file.h"

#include "platform/files.h"

#include <atomic>
#include <vector>

// The encoder's symbols stay in this file: the library exports none of them
// and a host linking its own copy meets no clash. Files are written here, so
// its own stdio code is left out.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

// A picture is written whole under a name of its own beside the path, and
// only then given the path's name: no reader ever meets half a file there,
// and a write that fails leaves what the path held before.
namespace {

void append_to(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

std::atomic<unsigned> partial_files{0};

// Beside the path, so that the rename stays within its file system.
std::string partial_name(const std::string& path) {
    return path + ".partial-" + std::to_string(process_id()) + "-" +
           std::to_string(++partial_files);
}

} // namespace

bool write_png(const std::string& path, const uint8_t* rgb, int32_t width, int32_t height,
               file_mode_t mode, std::string& reason, bool* exists) {
    bool taken = false;
    if (exists != nullptr)
        *exists = false;
    std::vector<uint8_t> bytes;
    if (stbi_write_png_to_func(append_to, &bytes, width, height, 3, rgb, width * 3) == 0) {
        reason = "the picture could not be encoded";
        return false;
    }
    const std::string partial = partial_name(path);
    if (!write_new_file(partial, bytes, reason))
        return false;
    if (publish_file(partial, path, mode, bytes, reason, taken))
        return true;
    remove_file(partial);
    if (exists != nullptr)
        *exists = taken;
    return false;
}

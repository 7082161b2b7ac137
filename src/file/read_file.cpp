// Whole-file reads in text mode.
#include "file/read_file.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace {

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

bool read_file(std::string& text, const char* path) {
    const std::unique_ptr<std::FILE, file_closer> file(std::fopen(path, "r"));
    if (!file)
        return false;
    std::string read;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        read.append(buffer, count);
    // A path that opens but cannot be read (a folder, say) is no file.
    if (std::ferror(file.get()))
        return false;
    text = std::move(read);
    return true;
}

#include "file/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

// The encoder's symbols stay in this file: the library exports none of them
// and a host linking its own copy meets no clash. Files are opened here, so
// its own stdio code is left out.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {

#if defined(_WIN32)
// Windows' narrow file calls take the ANSI code page, not UTF-8.
bool to_wide(const std::string& path, std::wstring& wide) {
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return false;
    wide.assign(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, wide.data(), length);
    return true;
}
#endif

// A file left half written is no picture.
void remove_file(const std::string& path) {
#if defined(_WIN32)
    std::wstring wide;
    if (to_wide(path, wide))
        _wunlink(wide.c_str());
#else
    unlink(path.c_str());
#endif
}

std::FILE* open_for_writing(const std::string& path, file_mode_t mode) {
#if defined(_WIN32)
    std::wstring wide;
    if (!to_wide(path, wide)) {
        errno = EINVAL;
        return nullptr;
    }
    if (mode == file_mode_t::replace)
        return _wfopen(wide.c_str(), L"wb");
    const int fd =
        _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return nullptr;
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr)
        _close(fd);
    return file;
#else
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | (mode == file_mode_t::new_only ? O_EXCL : O_TRUNC);
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr)
        close(fd);
    return file;
#endif
}

struct png_sink_t {
    std::FILE* file;
    bool failed;
};

void write_to_file(void* context, void* data, int size) {
    auto* sink = static_cast<png_sink_t*>(context);
    if (!sink->failed &&
        std::fwrite(data, 1, static_cast<size_t>(size), sink->file) != static_cast<size_t>(size))
        sink->failed = true;
}

} // namespace

bool write_png(const std::string& path, const uint8_t* rgb, int32_t width, int32_t height,
               file_mode_t mode, std::string& reason, bool* exists) {
    if (exists != nullptr)
        *exists = false;
    std::FILE* file = open_for_writing(path, mode);
    if (file == nullptr) {
        if (exists != nullptr)
            *exists = errno == EEXIST;
        reason = std::strerror(errno);
        return false;
    }
    png_sink_t sink{file, false};
    const bool encoded =
        stbi_write_png_to_func(write_to_file, &sink, width, height, 3, rgb, width * 3) != 0;
    errno = 0;
    const bool written = !sink.failed && std::fflush(file) == 0 && std::ferror(file) == 0;
    const int write_error = errno;
    const bool closed = std::fclose(file) == 0;
    if (encoded && written && closed)
        return true;
    remove_file(path);
    reason = !encoded ? "the picture could not be encoded"
                      : std::strerror(write_error != 0 ? write_error : errno);
    return false;
}

// Writing a picture as a PNG file through stb_image_write, opening the path
// as UTF-8 on every platform.
#include "file/png_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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
#if defined(_WIN32)
    const int process = _getpid();
#else
    const int process = static_cast<int>(getpid());
#endif
    return path + ".partial-" + std::to_string(process) + "-" + std::to_string(++partial_files);
}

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

std::string windows_error(DWORD code) {
    char text[256] = "";
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason.empty() ? "Windows error " + std::to_string(code) : reason;
}

bool write_new_file(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& reason) {
    std::wstring wide;
    if (!to_wide(path, wide)) {
        reason = "the name is not UTF-8";
        return false;
    }
    const int fd =
        _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const bool written = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                         static_cast<int>(bytes.size());
    const int write_error = errno;
    const bool closed = _close(fd) == 0;
    if (written && closed)
        return true;
    reason = std::strerror(written ? errno : write_error);
    _wunlink(wide.c_str());
    return false;
}

void remove_file(const std::string& path) {
    std::wstring wide;
    if (to_wide(path, wide))
        _wunlink(wide.c_str());
}

bool publish(const std::string& partial, const std::string& path, file_mode_t mode,
             const std::vector<uint8_t>& /*bytes*/, std::string& reason, bool& exists) {
    std::wstring from;
    std::wstring to;
    if (!to_wide(partial, from) || !to_wide(path, to)) {
        reason = "the name is not UTF-8";
        return false;
    }
    const DWORD flags = mode == file_mode_t::replace ? MOVEFILE_REPLACE_EXISTING : 0;
    if (MoveFileExW(from.c_str(), to.c_str(), flags) != 0)
        return true;
    const DWORD error = GetLastError();
    exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    reason = windows_error(error);
    return false;
}

#else

bool write_new_file(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& reason) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<size_t>(wrote);
    }
    const int write_error = done == bytes.size() ? 0 : (errno != 0 ? errno : EIO);
    const bool closed = close(fd) == 0;
    if (write_error == 0 && closed)
        return true;
    reason = std::strerror(write_error != 0 ? write_error : errno);
    unlink(path.c_str());
    return false;
}

void remove_file(const std::string& path) {
    unlink(path.c_str());
}

// A new name is taken by a hard link, which fails when the name is there;
// rename would replace it. A file system without hard links gets the file
// written under the new name directly.
bool publish(const std::string& partial, const std::string& path, file_mode_t mode,
             const std::vector<uint8_t>& bytes, std::string& reason, bool& exists) {
    if (mode == file_mode_t::replace) {
        if (rename(partial.c_str(), path.c_str()) == 0)
            return true;
    } else if (link(partial.c_str(), path.c_str()) == 0) {
        unlink(partial.c_str());
        return true;
    } else if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
        unlink(partial.c_str());
        if (write_new_file(path, bytes, reason))
            return true;
        exists = reason == std::strerror(EEXIST);
        return false;
    }
    exists = errno == EEXIST;
    reason = std::strerror(errno);
    return false;
}

#endif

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
    if (publish(partial, path, mode, bytes, reason, taken))
        return true;
    remove_file(partial);
    if (exists != nullptr)
        *exists = taken;
    return false;
}

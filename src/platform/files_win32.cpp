// The file calls on Windows, whose narrow calls take the ANSI code page: each
// path goes to the wide calls as UTF-16.
#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

// False when the path is not valid UTF-8: MB_ERR_INVALID_CHARS makes the conversion fail instead
// of putting replacement characters into a file name.
bool to_wide(const std::string& path, std::wstring& wide) {
    // This first call only measures. The length -1 makes it count the ending zero too, so "a"
    // gives 2 and `wide` holds that zero as its last element; use it through c_str() and append
    // nothing to it.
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
    // System messages end in a full stop and a line break, which would split the line the reason
    // is put into.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    // FormatMessageA returns length 0 for a code it has no text for, and the number then stands
    // in.
    return reason.empty() ? "Windows error " + std::to_string(code) : reason;
}

} // namespace

int process_id() {
    return _getpid();
}

bool write_new_file(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& reason) {
    std::wstring wide;
    if (!to_wide(path, wide)) {
        reason = "the name is not UTF-8";
        return false;
    }
    // _O_EXCL makes an existing file an error, and _O_BINARY keeps the runtime from writing each
    // byte 10 as 13 10, which would corrupt a picture.
    const int fd =
        _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    const bool written = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                         static_cast<int>(bytes.size());
    // Kept before _close, which may set errno itself.
    const int write_error = errno;
    const bool closed = _close(fd) == 0;
    if (written && closed)
        return true;
    reason = std::strerror(written ? errno : write_error);
    // The removal follows _close because Windows refuses to delete a file that this descriptor
    // still holds open.
    _wunlink(wide.c_str());
    return false;
}

void remove_file(const std::string& path) {
    std::wstring wide;
    if (to_wide(path, wide))
        _wunlink(wide.c_str());
}

bool publish_file(const std::string& partial, const std::string& path, file_mode_t mode,
                  const std::vector<uint8_t>& /*bytes*/, std::string& reason, bool& exists) {
    std::wstring from;
    std::wstring to;
    if (!to_wide(partial, from) || !to_wide(path, to)) {
        reason = "the name is not UTF-8";
        return false;
    }
    // Without the replace flag the move itself fails on a taken name, so no separate check can
    // race with another process and the bytes need not be written again.
    const DWORD flags = mode == file_mode_t::replace ? MOVEFILE_REPLACE_EXISTING : 0;
    if (MoveFileExW(from.c_str(), to.c_str(), flags) != 0)
        return true;
    // Read at once, before another system call can change it.
    const DWORD error = GetLastError();
    exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    reason = windows_error(error);
    return false;
}

// The file calls on POSIX systems, whose paths are bytes: UTF-8 as given.
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int process_id() {
    return static_cast<int>(getpid());
}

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
bool publish_file(const std::string& partial, const std::string& path, file_mode_t mode,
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

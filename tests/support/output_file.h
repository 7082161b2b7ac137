// Standard output sent to a file for a while, read as the library writes it.
#pragma once

#include "support/run.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

// While it lives, standard output goes to the file, which the test can read
// while the render thread writes.
class CapturedOutput {
  public:
    explicit CapturedOutput(const std::filesystem::path& file) : path(file) {
        fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
    ~CapturedOutput() {
        fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    std::string text() const {
        fflush(stdout);
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    bool wait_for(const std::string& part, double seconds) const {
        return wait_until([&] { return text().find(part) != std::string::npos; }, seconds);
    }

  private:
    std::filesystem::path path;
    int saved = -1;
};

// A folder of the test's own, removed afterwards: files to write, the
// library's files to break, a current directory to run from.
#pragma once

#include "support/assets.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

struct scratch_dir_t {
    std::filesystem::path path;
    // The current directory before enter, given back on destruction.
    std::filesystem::path previous;

    scratch_dir_t()
        : path(std::filesystem::temp_directory_path() / ("skyvane-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~scratch_dir_t() {
        if (!previous.empty())
            std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    scratch_dir_t(const scratch_dir_t&) = delete;
    scratch_dir_t& operator=(const scratch_dir_t&) = delete;

    // Writes the text byte for byte and returns the file's path.
    std::string write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = path / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

    // Becomes the current directory, where the library looks first.
    void enter() {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }

    // Holds the shipped shaders, and the mesh when asked, and is the current
    // directory.
    void enter_with_assets(bool with_mesh) {
        copy_assets(path, with_mesh);
        enter();
    }
};

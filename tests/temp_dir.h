// A folder of its own for each test, removed afterwards, to write files into.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

struct temp_dir_t {
    std::filesystem::path path;

    temp_dir_t()
        : path(std::filesystem::temp_directory_path() / ("skyvane-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~temp_dir_t() { std::filesystem::remove_all(path); }
    temp_dir_t(const temp_dir_t&) = delete;
    temp_dir_t& operator=(const temp_dir_t&) = delete;

    // Writes the text byte for byte and returns the file's path.
    std::string write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = path / name;
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
};

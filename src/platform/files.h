// The file calls that writing a picture whole needs, under UTF-8 paths on
// every system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class file_mode_t {
    replace, // an existing file is overwritten
    new_only // fails with reason "exists" when the file is there already
};

// This process's id, which no other running process has.
int process_id();

// Creates the file, which must not exist yet, holding the bytes. False with
// the reason (the system's words), and no file left, when it cannot.
bool write_new_file(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& reason);

// Removes the file; nothing when it cannot.
void remove_file(const std::string& path);

// Gives the file written at `partial`, which holds the bytes, the name
// `path`, replacing what is there or only where nothing is, as `mode` asks.
// False with the reason, and `exists` set when the path was taken, when it
// cannot; `partial` is then left as it was.
bool publish_file(const std::string& partial, const std::string& path, file_mode_t mode,
                  const std::vector<uint8_t>& bytes, std::string& reason, bool& exists);

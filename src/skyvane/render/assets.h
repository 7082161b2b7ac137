// Where the render thread finds the files it reads: the current directory,
// then the folder of the loaded library, then the installed share/skyvane
// beside the library's own folder.
#pragma once

#include <string>
#include <vector>

// The folders looked in, in order, as absolute paths without repeats.
std::vector<std::string> asset_folders();

// The path of the first copy of the named file: the bare name when it is in
// the current directory, so relative reads stay as they were. False when no
// folder holds it.
bool find_asset(const char* name, std::string& path);

// "Failed to find NAME in any of: A, B, C" without a line end, naming every
// folder looked in.
std::string missing_asset_message(const char* name);

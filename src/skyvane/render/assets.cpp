// Finding the files the render thread reads in the folders looked in, and
// the line that names those folders when a file is in none.
#include "skyvane/render/assets.h"

#include "messages/messages.h"
#include "platform/platform.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The error_code overload turns a failed lookup into false instead of an exception, and a
// directory of that name does not count as the file.
bool holds(const fs::path& folder, const char* name) {
    std::error_code error;
    return fs::is_regular_file(folder / name, error);
}

} // namespace

std::vector<std::string> asset_folders() {
    std::vector<fs::path> folders;
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (!error)
        folders.push_back(current);
    const std::string library = loaded_library_path();
    if (!library.empty()) {
        const fs::path folder = fs::absolute(fs::path(library), error).parent_path();
        folders.push_back(folder.lexically_normal());
        // The ".." steps are folded as text, without asking the disk: /a/lib/../share becomes
        // /a/share even when no such folder exists.
        folders.push_back((folder / SKYVANE_INSTALLED_ASSETS_FROM_LIBRARY).lexically_normal());
    }
    std::vector<std::string> unique;
    for (const fs::path& folder : folders) {
        const std::string text = folder.string();
        // Keeps the first of equal folders, so the search order holds when the library lies in the
        // current directory.
        if (std::find(unique.begin(), unique.end(), text) == unique.end())
            unique.push_back(text);
    }
    return unique;
}

bool find_asset(const char* name, std::string& path) {
    if (holds(fs::path("."), name)) {
        path = name;
        return true;
    }
    for (const std::string& folder : asset_folders()) {
        if (holds(folder, name)) {
            path = (fs::path(folder) / name).string();
            return true;
        }
    }
    // The path is left as it was. The mesh load in frame.cpp relies on this: a path still empty
    // makes it search again at the next attempt and report the file as missing, not unreadable.
    return false;
}

std::string missing_asset_message(const char* name) {
    std::string listed;
    const std::vector<std::string> folders = asset_folders();
    for (size_t i = 0; i < folders.size(); ++i)
        listed += (i == 0 ? "" : ", ") + folders[i];
    return message_line(message_t::asset_missing, name, listed.c_str());
}

// Patterns of the lines the library prints, and what a command printed.
#pragma once

#include <cstdio>
#include <regex>
#include <string>

// The four lines a view prints once its GL is set up.
const std::string OPEN_GL_LINES = "Open GL Vendor: [^\n]+\n"
                                  "Open GL Renderer: [^\n]+\n"
                                  "Open GL Version: [^\n]+\n"
                                  "Open GL Shader Language Version: [^\n]+\n";

// Any number of the blocks GL's debug output prints, each ending with an
// empty line.
const std::string DEBUG_BLOCKS = "(Message: [^\n]*\nSource: [^\n]*\nType: [^\n]*\nID: -?[0-9]+\n"
                                 "Severity: [^\n]*\n\n)*";

// The text, matched literally inside a pattern.
inline std::string literally(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// The whole text matches the pattern.
inline bool matches(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern));
}

// Everything a shell command prints on standard output.
inline std::string command_output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::string();
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

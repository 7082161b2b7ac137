// The OBJ subset reader and the process-wide cache of parsed meshes.
#include "body/mesh.h"

#include "file/read_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <glm/glm.hpp>
#include <limits>
#include <new>

mesh_cache_t mesh_cache;

mesh_cache_t::~mesh_cache_t() {
    for (auto& entry : *this)
        release_mesh(entry.second);
}

namespace {

enum class record_kind { none, vertex, face };

bool is_line_end(char c) {
    return c == '\n' || c == '\r';
}

// Whitespace that separates the values of a record.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The kind of record whose space is at j (j >= 1): its letter must open a
// line, so a "v " or "f " inside a comment or another record starts nothing.
// Both passes use this one test, so the parse finds exactly the counted
// records and the arrays always have room.
record_kind record_at(const std::string& text, size_t j) {
    if (text[j] != ' ' || (j >= 2 && !is_line_end(text[j - 2])))
        return record_kind::none;
    if (text[j - 1] == 'v')
        return record_kind::vertex;
    if (text[j - 1] == 'f')
        return record_kind::face;
    return record_kind::none;
}

// The whitespace-separated words of one record, up to its line end or the
// end of the text, read in place.
struct word_reader {
    const char* next;
    const char* end;

    bool read(const char*& first, const char*& last) {
        while (next != end && is_blank(*next))
            ++next;
        if (next == end)
            return false;
        first = next;
        while (next != end && !is_blank(*next))
            ++next;
        last = next;
        return true;
    }
};

// The longest decimal number at the start of the word; 0 when there is none.
float to_float(const char* first, const char* last) {
    if (*first == '+')
        ++first;
    double value = 0;
    std::from_chars(first, last, value);
    return static_cast<float>(value);
}

int32_t to_int(const char* first, const char* last) {
    if (*first == '+')
        ++first;
    int32_t value = 0;
    std::from_chars(first, last, value);
    return value;
}

void read_vertex(word_reader words, float* vertex) {
    const char* first;
    const char* last;
    for (int i = 0; i < 3; ++i)
        vertex[i] = words.read(first, last) ? to_float(first, last) : 0.0f;
}

// Reads the three corners into `triangle`; false when the face is to be
// dropped. File numbers count vertices from 1.
bool read_face(word_reader words, int32_t vertex_count, int32_t* triangle) {
    const char* first;
    const char* last;
    int corners = 0;
    while (corners < 3 && words.read(first, last)) {
        const char* slash = first;
        while (slash != last && *slash != '/')
            ++slash;
        if (slash == last)
            continue;
        const int32_t number = to_int(first, slash);
        if (number < 1 || number > vertex_count)
            return false;
        triangle[corners++] = number - 1;
    }
    return corners == 3;
}

size_t line_end(const std::string& text, size_t from) {
    while (from < text.size() && !is_line_end(text[from]))
        ++from;
    return from;
}

} // namespace

bool parse_obj(mesh_t& mesh, const char* path) {
    std::string text;
    if (!read_file(text, path))
        return false;

    size_t vertex_records = 0;
    size_t face_records = 0;
    for (size_t j = 1; j < text.size(); ++j) {
        const record_kind kind = record_at(text, j);
        vertex_records += kind == record_kind::vertex;
        face_records += kind == record_kind::face;
    }
    // Both counts are stored as 32-bit integers.
    constexpr size_t most_records = std::numeric_limits<int32_t>::max() / 3;
    if (vertex_records > most_records || face_records > most_records)
        return false;

    mesh_t parsed{};
    if (vertex_records > 0)
        parsed.vertices = new (std::nothrow) float[3 * vertex_records];
    if (face_records > 0)
        parsed.indices = new (std::nothrow) int32_t[3 * face_records];
    if ((vertex_records > 0 && !parsed.vertices) || (face_records > 0 && !parsed.indices)) {
        release_mesh(parsed);
        return false;
    }

    const auto vertex_count = static_cast<int32_t>(vertex_records);
    for (size_t j = 1; j < text.size(); ++j) {
        const record_kind kind = record_at(text, j);
        if (kind == record_kind::none)
            continue;
        const size_t end = line_end(text, j + 1);
        const word_reader words{text.data() + j + 1, text.data() + end};
        if (kind == record_kind::vertex) {
            read_vertex(words, parsed.vertices + parsed.vertex_float_count);
            parsed.vertex_float_count += 3;
        } else if (read_face(words, vertex_count, parsed.indices + parsed.index_count)) {
            parsed.index_count += 3;
        }
        j = end;
    }
    mesh = parsed;
    return true;
}

void release_mesh(mesh_t& mesh) {
    delete[] mesh.vertices;
    delete[] mesh.indices;
    mesh = mesh_t{};
}

float mesh_radius(const mesh_t& mesh) {
    float squared = 0.0f;
    for (int32_t i = 0; i + 2 < mesh.vertex_float_count; i += 3) {
        const glm::vec3 v(mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]);
        squared = std::max(squared, glm::dot(v, v));
    }
    return std::sqrt(squared);
}

bool get_cached_mesh(const char* path, mesh_t& mesh) {
    auto found = mesh_cache.find(path);
    if (found == mesh_cache.end()) {
        mesh_t parsed;
        if (!parse_obj(parsed, path))
            return false;
        found = mesh_cache.emplace(path, parsed).first;
    }
    mesh = found->second;
    return true;
}

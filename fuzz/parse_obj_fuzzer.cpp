// Feeds arbitrary bytes to the OBJ parser as a file. Every value the parser
// reports is read back, so a count that overstates its array is caught as
// surely as a write past the end of one, and every index must name one of
// the parsed vertices, since the renderer draws with them.
#include "body/mesh.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One in-memory file, rewritten for every input and opened by the parser by
// path, so the fuzz run touches no disk.
const int input_file = memfd_create("parse_obj_input", 0);
const std::string input_path = "/proc/self/fd/" + std::to_string(input_file);

volatile float vertex_sink;
volatile int32_t index_sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (input_file < 0 || ftruncate(input_file, 0) != 0 ||
        pwrite(input_file, data, size, 0) != static_cast<ssize_t>(size))
        abort();

    mesh_t mesh{};
    // The file exists and is readable, so the parse must succeed.
    if (!parse_obj(mesh, input_path.c_str()))
        abort();
    if (mesh.vertex_float_count < 0 || mesh.vertex_float_count % 3 != 0 || mesh.index_count < 0 ||
        mesh.index_count % 3 != 0)
        abort();
    for (int32_t i = 0; i < mesh.vertex_float_count; ++i)
        vertex_sink = mesh.vertices[i];
    for (int32_t i = 0; i < mesh.index_count; ++i) {
        index_sink = mesh.indices[i];
        if (mesh.indices[i] < 0 || mesh.indices[i] >= mesh.vertex_float_count / 3)
            abort();
    }

    release_mesh(mesh);
    return 0;
}

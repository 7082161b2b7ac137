// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// The choice between the GL way and the CPU way of drawing points.
#include "raster/raster_way.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

bool renderer_runs_on_cpu(const char* renderer) {
    if (renderer == nullptr)
        return false;
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader"})
        if (std::strstr(renderer, name) != nullptr)
            return true;
    return false;
}

raster_way_t choose_raster_way(const char* renderer, const char* asked) {
    if (asked != nullptr && std::strcmp(asked, "cpu") == 0)
        return raster_way_t::cpu;
    if (asked != nullptr && std::strcmp(asked, "gl") == 0)
        return raster_way_t::gl;
    return renderer_runs_on_cpu(renderer) ? raster_way_t::by_frame : raster_way_t::gl;
}

const char* asked_raster_way() {
    return std::getenv("SKYVANE_RASTER");
}

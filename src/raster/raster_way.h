// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// Which way a run draws its small opaque points: through GL, or on the
// library's own threads into a buffer that GL then shows.
#pragma once

enum class raster_way_t { gl, cpu };

// The renderers that draw on the CPU, named anywhere in GL_RENDERER (a
// translation layer puts its own name first), where the
// library's own threads splat points many times cheaper than the driver.
bool renderer_runs_on_cpu(const char* renderer);

// The way for a context whose GL_RENDERER is `renderer`, as `asked`
// (SKYVANE_RASTER): "cpu" or "gl", or "auto" for the CPU way on a renderer
// that runs on the CPU. Unset or anything else is the GL way: on the
// lattice of the side-by-side runs, whose points are 10 pixels across and
// hide each other many times over, the CPU way is still slower
// (docs/performance.md).
raster_way_t choose_raster_way(const char* renderer, const char* asked);

// The environment's SKYVANE_RASTER, or null.
const char* asked_raster_way();

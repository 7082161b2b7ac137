// Which way a run draws its small opaque points: through GL, or on the
// library's own threads into a buffer that GL then shows.
#pragma once

enum class raster_way_t { gl, cpu };

// The renderers that draw on the CPU, named anywhere in GL_RENDERER (a
// translation layer puts its own name first), where the
// library's own threads splat points many times cheaper than the driver.
bool renderer_runs_on_cpu(const char* renderer);

// The way for a context whose GL_RENDERER is `renderer`: "cpu" or "gl" in
// `asked` (SKYVANE_RASTER; null or anything else leaves the choice to the
// renderer) overrides it.
raster_way_t choose_raster_way(const char* renderer, const char* asked);

// The environment's SKYVANE_RASTER, or null.
const char* asked_raster_way();

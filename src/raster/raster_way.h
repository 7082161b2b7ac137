// src/raster/ holds the CPU way: the small opaque points drawn by the library's own
// threads into a visibility buffer that GL shows, and the point under a pixel read from it.
// Which way a run draws its small opaque points: through GL, or on the
// library's own threads into a buffer that GL then shows.
#pragma once

#include <cstddef>

// `by_frame` is the CPU way for frames of at least CPU_WAY_FROM_RECORDS
// records and the GL way for smaller ones, where the CPU way's fixed cost a
// frame (the upload and composite) exceeds what it saves.
enum class raster_way_t { gl, cpu, by_frame };

constexpr size_t CPU_WAY_FROM_RECORDS = 10000;

// The renderers that draw on the CPU, named anywhere in GL_RENDERER (a
// translation layer puts its own name first), where the
// library's own threads splat points many times cheaper than the driver.
bool renderer_runs_on_cpu(const char* renderer);

// The way for a context whose GL_RENDERER is `renderer`, as `asked`
// (SKYVANE_RASTER): "cpu" or "gl" force either; unset, "auto" or anything
// else is the CPU way by frame on a renderer that runs on the CPU, where it
// measured as fast or faster from about 10,000 records (docs/performance.md),
// and the GL way on a GPU.
raster_way_t choose_raster_way(const char* renderer, const char* asked);

// The environment's SKYVANE_RASTER, or null.
const char* asked_raster_way();

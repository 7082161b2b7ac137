// The benchmark of the array point calls against a running view.
#include "probe.h"
#include "scene.h"
#include "skyvane.h"
#include "stages.h"
#include "table.h"

#include <string>
#include <vector>

namespace {

// The positions and colours an array call gives every slot; moves stay
// within a few units of the scene position, so every point stays in view.
struct arrays_t {
    std::vector<float> xyz;
    std::vector<float> rgb;
};

arrays_t scene_arrays(size_t count, float shift) {
    arrays_t arrays;
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3 p = scene_position(static_cast<int32_t>(i));
        arrays.xyz.insert(arrays.xyz.end(), {p.x, p.y + shift, p.z});
        arrays.rgb.insert(arrays.rgb.end(), {shift / 8.0f, 0.5f, 1.0f - shift / 8.0f});
    }
    return arrays;
}

} // namespace

void bench_array_calls(double seconds, table_t& table, const std::vector<uint64_t>& slots) {
    const arrays_t arrays[2] = {scene_arrays(slots.size(), 0.0f), scene_arrays(slots.size(), 4.0f)};
    std::vector<double> updates;
    std::vector<double> colours;
    const double end = steady_seconds() + seconds;
    for (size_t call = 0; steady_seconds() < end || updates.empty(); ++call) {
        const arrays_t& next = arrays[call % 2];
        const double begin = steady_seconds();
        update_points(slots.data(), next.xyz.data(), slots.size());
        const double moved = steady_seconds();
        set_colors(slots.data(), next.rgb.data(), slots.size());
        colours.push_back(steady_seconds() - moved);
        updates.push_back(moved - begin);
    }
    const std::string section = "array calls under a drawing render thread";
    const std::string live = format_count(static_cast<double>(slots.size())) + " slots";
    table.rows.push_back(timing_row(section, "update_points over " + live, updates,
                                    "per call; the goal for a full table is below 3 ms"));
    table.rows.push_back(timing_row(section, "set_colors over " + live, colours, "per call"));
}

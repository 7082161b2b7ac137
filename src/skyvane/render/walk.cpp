#include "skyvane/render/walk.h"

#include "skyvane/render/animate.h"
#include "skyvane/shared/point_table.h"

void walk_points(std::vector<point_instance_t>& points, std::vector<int32_t>& slots, double now) {
    points.clear();
    slots.clear();
    for (int32_t slot = 0; slot < POINT_CAPACITY; ++slot)
        if (!point_table[slot].free) {
            points.push_back(animate_point(point_table[slot], now));
            slots.push_back(slot);
        }
}

#include "skyvane/render/walk.h"

#include "skyvane/render/animate.h"
#include "skyvane/shared/point_table.h"

void walk_points(std::vector<point_instance_t>& points, double now) {
    points.clear();
    for (point_t& point : point_table)
        if (!point.free)
            points.push_back(animate_point(point, now));
}

// The GL half of a frame: every live point in one instanced draw.
#pragma once

#include "body/point_instance.h"

#include <vector>

// Uploads the records and draws the sphere of point_body once per record,
// in their order, with the current program; nothing without a loaded body.
void draw_point_instances(const std::vector<point_instance_t>& points);

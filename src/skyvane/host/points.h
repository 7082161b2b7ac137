// The meaning of the point calls, on the host's threads, over the table.
#pragma once

#include "skyvane/shared/frame_request.h"
#include "skyvane/shared/point_table.h"

#include <cstdint>
#include <glm/glm.hpp>

// Gives the table the capacity asked for, marks every slot free and lets
// point calls take effect (start). False, with the table closed and a line
// printed, when the memory for that capacity cannot be had.
bool open_point_table();
// Makes point calls do nothing until the table is opened again (the stop
// that ends a run).
void close_point_table();

// A value in [0, 1]: an integer drawn uniformly from 0 to 32767, over 32767.
float random_unit();

// Takes point_lock for a point call that may go ahead. Outside a run the call
// does nothing: the lock is released again and the first refused call since
// the table closed prints one line, however many follow.
bool enter_point_call();
// Ends a point call that went ahead: counts it in table_version, releases
// point_lock and asks for the frame that shows what the call changed.
inline void leave_point_call() {
    ++table_version;
    lock_release(point_lock);
    request_frame();
}

// The meaning of each point call, shared by the single and the array calls;
// the caller holds point_lock. `now` is the clock time the call stamps.
// create_point_locked returns the slot it filled, or -1 when none is free.
int64_t create_point_locked(glm::vec3 at, double now);
void update_point_locked(point_t& point, glm::vec3 to, double now);
void set_color_locked(point_t& point, glm::vec3 rgb);
void set_lifetime_locked(point_t& point, float seconds, double now);
void set_scale_locked(point_t& point, float scale);
void clear_point_locked(point_t& point);
// The one line a create prints when it finds the table full.
void print_table_full();

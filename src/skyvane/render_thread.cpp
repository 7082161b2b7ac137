/*
 * Sweeps point_table again and again until a stop is requested, animating each point not marked
 * free, with point_lock held for a whole sweep.
 */
#include "skyvane/render_thread.h"

#include "camera/camera.h"
#include "skyvane/animate.h"
#include "skyvane/clock.h"
#include "skyvane/lifecycle.h"
#include "skyvane/points.h"

uint32_t render_thread_main(void* argument) {
    const window_size_t size = *static_cast<window_size_t*>(argument);
    delete static_cast<window_size_t*>(argument);
    reset_view(size.width, size.height);

    while (!stop_requested) {
        // A failed try returns to the loop's test, so a stop is noticed even while the lock stays
        // taken.
        if (!lock_try_acquire(point_lock))
            continue;
        for (point_t& point : point_table) {
            if (point.free)
                continue;
            point.built = true;
            animate_point(point, now_seconds());
        }
        lock_release(point_lock);
    }
    return 0;
}

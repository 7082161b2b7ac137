/* The smallest Skyvane host: three points, a few moves, then stop. It runs
 * from any folder: the library finds its files beside itself. */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 199309L
#endif

#include <skyvane.h>
#include <stdio.h>

#if defined(_WIN32)
#include <windows.h>
static void pause_ms(long ms) {
    Sleep((DWORD)ms);
}
#else
#include <time.h>
static void pause_ms(long ms) {
    struct timespec t;
    t.tv_sec = ms / 1000;
    t.tv_nsec = (ms % 1000) * 1000000L;
    nanosleep(&t, NULL);
}
#endif

int main(void) {
    const float cx = SKYVANE_VIEW_CENTRE_X, cy = SKYVANE_VIEW_CENTRE_Y, cz = SKYVANE_VIEW_CENTRE_Z;
    uint64_t red, green, blue;
    int step;

    if (!start(640, 480))
        return 1;
    /* The view says when its window is drawn, or that its set-up failed. */
    while (view_state() == SKYVANE_VIEW_OPENING)
        pause_ms(10);
    if (view_state() == SKYVANE_VIEW_FAILED) {
        stop();
        return 1;
    }

    red = create_point(cx - 200.0f, cy, cz);
    green = create_point(cx, cy, cz);
    blue = create_point(cx + 200.0f, cy, cz);
    set_color(red, 1.0f, 0.2f, 0.2f);
    set_color(green, 0.2f, 1.0f, 0.2f);
    set_color(blue, 0.3f, 0.4f, 1.0f);
    set_scale(green, 2.0f);
    printf("hello: points in slots %llu, %llu and %llu\n", (unsigned long long)red,
           (unsigned long long)green, (unsigned long long)blue);

    /* The green point climbs; each move glides for 0.05 s. */
    for (step = 1; step <= 20; ++step) {
        update_point(green, cx, cy + 10.0f * (float)step, cz);
        pause_ms(50);
    }
    set_lifetime(red, 1.0f); /* fades out over the next second */
    pause_ms(1000);
    clear_point(blue);

    return stop() ? 0 : 1;
}

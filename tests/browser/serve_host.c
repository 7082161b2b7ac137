/* A host for the browser tests: it runs the library and answers commands
 * on standard input, one a line, each with one reply line that starts with
 * "> " (the library's own lines come between):
 *   capacity N           set_capacity before start            > 1 | > 0
 *   start W H            start and wait for the view          > 1 | > 0
 *   point X Y Z SCALE    one point                            > SLOT
 *   grid N               N points in a cube about the view's centre  > N
 *   animate 0|1          move every grid point, each frame or not    > 1
 *   serve [ADDRESS]      serve_view                           > URL | > 0
 *   frame PATH           read_frame's RGBA into PATH          > W H | > 0
 *   size                 view_size                            > W H
 *   hovered | clicked    hovered_point, take_clicked_point    > SLOT | > none
 *   calls N              N update_point calls, timed          > P50 P99 MAX (microseconds)
 *   rate                 frame_rate                           > FPS
 *   stop                 stop, until it returns true          > 1
 *   exit                 exit(0) at once, with no stop        (no reply)
 * End of input stops the library and ends the host. */
#include "skyvane.h"

#include <math.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static uint64_t* grid_slots;
static uint64_t grid_count;
static float* grid_xyz;
static atomic_bool animating;
static atomic_bool animator_ends;
static pthread_t animator;
static int animator_started;

static double now_seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void sleep_seconds(double seconds) {
    struct timespec duration;
    duration.tv_sec = (time_t)seconds;
    duration.tv_nsec = (long)((seconds - (double)duration.tv_sec) * 1e9);
    nanosleep(&duration, NULL);
}

static void reply(const char* format, ...) __attribute__((format(printf, 1, 2)));

static void reply(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    fputs("> ", stdout);
    vprintf(format, arguments);
    fputc('\n', stdout);
    fflush(stdout);
    va_end(arguments);
}

/* The grid's points, each about its place on a small circle of its own,
 * a step further every 1/60 s. */
static void* animate(void* unused) {
    (void)unused;
    float* moved = malloc(sizeof(float) * 3 * (grid_count > 0 ? grid_count : 1));
    double turn = 0.0;
    while (!atomic_load(&animator_ends)) {
        if (atomic_load(&animating) && grid_count > 0) {
            turn += 0.05;
            for (uint64_t i = 0; i < grid_count; ++i) {
                moved[3 * i + 0] = grid_xyz[3 * i + 0] + 30.0f * (float)cos(turn + (double)i);
                moved[3 * i + 1] = grid_xyz[3 * i + 1] + 30.0f * (float)sin(turn + (double)i);
                moved[3 * i + 2] = grid_xyz[3 * i + 2];
            }
            update_points(grid_slots, moved, grid_count);
        }
        sleep_seconds(1.0 / 60.0);
    }
    free(moved);
    return NULL;
}

static void make_grid(uint64_t count) {
    free(grid_slots);
    free(grid_xyz);
    grid_slots = malloc(sizeof(uint64_t) * (count > 0 ? count : 1));
    grid_xyz = malloc(sizeof(float) * 3 * (count > 0 ? count : 1));
    uint64_t side = 1;
    while (side * side * side < count)
        ++side;
    const float spacing = 1600.0f / (float)side;
    for (uint64_t i = 0; i < count; ++i) {
        grid_xyz[3 * i + 0] = (float)SKYVANE_VIEW_CENTRE_X - 800.0f + spacing * (float)(i % side);
        grid_xyz[3 * i + 1] =
            (float)SKYVANE_VIEW_CENTRE_Y - 800.0f + spacing * (float)((i / side) % side);
        grid_xyz[3 * i + 2] =
            (float)SKYVANE_VIEW_CENTRE_Z - 800.0f + spacing * (float)(i / (side * side));
    }
    grid_count = create_points(grid_xyz, count, grid_slots);
    if (count > 1000) {
        float* scales = malloc(sizeof(float) * count);
        for (uint64_t i = 0; i < count; ++i)
            scales[i] = 0.1f;
        set_scales(grid_slots, scales, grid_count);
        free(scales);
    }
}

static int compare_doubles(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return (x > y) - (x < y);
}

static void time_calls(int count) {
    double* times = malloc(sizeof(double) * (size_t)count);
    const uint64_t slot = create_point(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
        const double begun = now_seconds();
        update_point(slot, (float)(i % 100), 0.0f, 0.0f);
        times[i] = (now_seconds() - begun) * 1e6;
        sleep_seconds(0.0005);
    }
    clear_point(slot);
    qsort(times, (size_t)count, sizeof(double), compare_doubles);
    reply("%.1f %.1f %.1f", times[count / 2], times[(count * 99) / 100], times[count - 1]);
    free(times);
}

static void print_slot(uint64_t slot) {
    if (slot == SKYVANE_NO_SLOT)
        reply("none");
    else
        reply("%llu", (unsigned long long)slot);
}

static void stop_all(void) {
    atomic_store(&animating, false);
    while (!stop())
        ;
}

int main(void) {
    setvbuf(stdout, NULL, _IOLBF, 0);
    char line[1024];
    while (fgets(line, sizeof line, stdin) != NULL) {
        char command[32] = "";
        char text[512] = "";
        int a = 0;
        int b = 0;
        float x = 0, y = 0, z = 0, s = 0;
        if (sscanf(line, "%31s", command) != 1)
            continue;
        if (strcmp(command, "start") == 0 && sscanf(line, "%*s %d %d", &a, &b) == 2) {
            int ok = start(a, b);
            while (ok && view_state() == SKYVANE_VIEW_OPENING)
                sleep_seconds(0.01);
            reply("%d", ok && view_state() == SKYVANE_VIEW_OPEN);
        } else if (strcmp(command, "capacity") == 0 && sscanf(line, "%*s %d", &a) == 1) {
            reply("%d", set_capacity((uint64_t)a));
        } else if (strcmp(command, "point") == 0 &&
                   sscanf(line, "%*s %f %f %f %f", &x, &y, &z, &s) == 4) {
            const uint64_t slot = create_point(x, y, z);
            set_scale(slot, s);
            set_color(slot, 1.0f, 0.6f, 0.2f);
            print_slot(slot);
        } else if (strcmp(command, "grid") == 0 && sscanf(line, "%*s %d", &a) == 1) {
            make_grid((uint64_t)a);
            if (!animator_started)
                animator_started = pthread_create(&animator, NULL, animate, NULL) == 0;
            reply("%llu", (unsigned long long)grid_count);
        } else if (strcmp(command, "animate") == 0 && sscanf(line, "%*s %d", &a) == 1) {
            atomic_store(&animating, a != 0);
            reply("1");
        } else if (strcmp(command, "serve") == 0) {
            char url[256];
            const int has_address = sscanf(line, "%*s %511s", text) == 1;
            if (serve_view(has_address ? text : NULL, url, sizeof url))
                reply("%s", url);
            else
                reply("0");
        } else if (strcmp(command, "frame") == 0 && sscanf(line, "%*s %511s", text) == 1) {
            int32_t width = 0;
            int32_t height = 0;
            view_size(&width, &height);
            uint8_t* rgba = malloc((size_t)width * (size_t)height * 4 + 1);
            FILE* file = NULL;
            if (read_frame(rgba, width, height) && (file = fopen(text, "wb")) != NULL) {
                fwrite(rgba, 4, (size_t)width * (size_t)height, file);
                fclose(file);
                reply("%d %d", width, height);
            } else {
                reply("0");
            }
            free(rgba);
        } else if (strcmp(command, "size") == 0) {
            int32_t width = 0;
            int32_t height = 0;
            view_size(&width, &height);
            reply("%d %d", width, height);
        } else if (strcmp(command, "hovered") == 0) {
            print_slot(hovered_point(NULL));
        } else if (strcmp(command, "clicked") == 0) {
            print_slot(take_clicked_point(NULL));
        } else if (strcmp(command, "calls") == 0 && sscanf(line, "%*s %d", &a) == 1 && a > 0) {
            time_calls(a);
        } else if (strcmp(command, "rate") == 0) {
            reply("%.1f", frame_rate());
        } else if (strcmp(command, "exit") == 0) {
            exit(0);
        } else if (strcmp(command, "stop") == 0) {
            stop_all();
            reply("1");
        } else {
            reply("unknown command");
        }
    }
    stop_all();
    if (animator_started) {
        atomic_store(&animator_ends, true);
        pthread_join(animator, NULL);
    }
    return 0;
}

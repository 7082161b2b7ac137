/* A minimal host for the start-up output tests: starts the library with the
 * given window size, keeps one point alive for the given seconds, stops. A
 * fourth argument is passed to set_messages before start. */
#include "skyvane.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void sleep_seconds(double seconds) {
    struct timespec duration;
    duration.tv_sec = (time_t)seconds;
    duration.tv_nsec = (long)((seconds - (double)duration.tv_sec) * 1e9);
    nanosleep(&duration, NULL);
}

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        fprintf(stderr, "usage: %s width height seconds [messages]\n", argv[0]);
        return 2;
    }
    if (argc == 5)
        set_messages(atoi(argv[4]));
    const bool started = start(atoi(argv[1]), atoi(argv[2]));
    printf("start: %d\n", started);
    if (started) {
        create_point(0, 0, 0);
        sleep_seconds(atof(argv[3]));
    }
    bool stopped = false;
    for (int attempt = 0; attempt < 40 && !stopped; ++attempt)
        stopped = stop();
    printf("stop: %d\n", stopped);
    return stopped ? 0 : 1;
}

/* A host that leaves the library running: it returns from main without
 * calling stop, at once after start (while the first window is still being
 * opened) or once the view runs, or it unloads the library while the view is
 * open. */
#include <dlfcn.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

typedef bool (*start_fn)(int32_t, int32_t);
typedef uint64_t (*create_point_fn)(float, float, float);

int main(int argc, char** argv) {
    if (argc != 3 || (strcmp(argv[2], "exit") != 0 && strcmp(argv[2], "exit-at-once") != 0 &&
                      strcmp(argv[2], "unload") != 0)) {
        fprintf(stderr, "usage: %s library exit|exit-at-once|unload\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    start_fn start;
    create_point_fn create_point;
    *(void**)&start = dlsym(library, "start");
    *(void**)&create_point = dlsym(library, "create_point");
    if (!start(640, 480))
        return 3;
    if (strcmp(argv[2], "exit-at-once") == 0)
        return 0;
    for (int i = 0; i < 1000; ++i)
        create_point((float)i, 0.0f, 0.0f);
    const struct timespec running = {0, 500 * 1000 * 1000};
    nanosleep(&running, NULL);
    if (strcmp(argv[2], "unload") == 0) {
        dlclose(library);
        nanosleep(&running, NULL);
        printf("unloaded\n");
    }
    return 0;
}

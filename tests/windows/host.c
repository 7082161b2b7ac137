/* A Windows host that loads skyvane.dll at run time, as a program without an
 * import library would, and plays a short scripted scene. Every call and its
 * result is printed as a line starting with "host: ", between the library's
 * own lines, for the check that reads them. Exits non-zero when the DLL or
 * one of its functions cannot be found. */
#include "skyvane.h"

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>

/* The function types come from the header, so a changed signature breaks
 * this build instead of the call. */
struct skyvane_api {
    __typeof__(&start) start;
    __typeof__(&stop) stop;
    __typeof__(&create_point) create_point;
    __typeof__(&update_point) update_point;
    __typeof__(&clear_point) clear_point;
    __typeof__(&set_color) set_color;
    __typeof__(&set_lifetime) set_lifetime;
    __typeof__(&set_scale) set_scale;
};

/* How long the host waits for the view's window to appear or go: the first
 * programs in a new Wine prefix start slowly. */
#define WINDOW_WAIT_MILLISECONDS 60000
/* How long each step of the scene is left on screen. */
#define SCENE_STEP_MILLISECONDS 300
/* stop waits 500 ms for the render thread; on a busy machine Wine can take
 * longer to tear a window down, and a later call finds the thread ended. */
#define STOP_CALLS 20

static void say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    fputs("host: ", stdout);
    vprintf(format, arguments);
    fputs("\n", stdout);
    fflush(stdout);
    va_end(arguments);
}

/* void (*)(void) is the one function pointer type that converts to and from
 * any other without a warning. */
static void (*resolve(HMODULE library, const char* name))(void) {
    FARPROC function = GetProcAddress(library, name);
    if (function == NULL)
        say("GetProcAddress(%s) failed with error %lu", name, GetLastError());
    return (void (*)(void))function;
}

static int load(HMODULE library, struct skyvane_api* api) {
    api->start = (__typeof__(api->start))resolve(library, "start");
    api->stop = (__typeof__(api->stop))resolve(library, "stop");
    api->create_point = (__typeof__(api->create_point))resolve(library, "create_point");
    api->update_point = (__typeof__(api->update_point))resolve(library, "update_point");
    api->clear_point = (__typeof__(api->clear_point))resolve(library, "clear_point");
    api->set_color = (__typeof__(api->set_color))resolve(library, "set_color");
    api->set_lifetime = (__typeof__(api->set_lifetime))resolve(library, "set_lifetime");
    api->set_scale = (__typeof__(api->set_scale))resolve(library, "set_scale");
    return api->start && api->stop && api->create_point && api->update_point && api->clear_point &&
           api->set_color && api->set_lifetime && api->set_scale;
}

/* Other programs on the desktop may show views of their own. FindWindowEx
 * compares titles without sending the windows a message: GetWindowText would
 * wait for the render thread, which pumps none while it sets up. */
static int own_view_is_open(void) {
    HWND window = NULL;
    while ((window = FindWindowExA(NULL, window, NULL, "Skyvane")) != NULL) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId())
            return 1;
    }
    return 0;
}

/* Waits until this process has a top-level window titled "Skyvane" (open
 * true) or has none (open false); says which it saw. */
static void await_window(int open) {
    DWORD waited = 0;
    while (own_view_is_open() != open && waited < WINDOW_WAIT_MILLISECONDS) {
        Sleep(20);
        waited += 20;
    }
    say("window %s", own_view_is_open() ? "open" : "closed");
}

static uint64_t create(const struct skyvane_api* api, float x, float y, float z) {
    const uint64_t slot = api->create_point(x, y, z);
    say("create_point(%g, %g, %g) = %llu", x, y, z, (unsigned long long)slot);
    return slot;
}

static void start_view(const struct skyvane_api* api) {
    say("start(640, 480) = %s", api->start(640, 480) ? "true" : "false");
    await_window(1);
}

static void stop_view(const struct skyvane_api* api) {
    int calls = 1;
    bool stopped = api->stop();
    while (!stopped && calls < STOP_CALLS) {
        stopped = api->stop();
        calls++;
    }
    if (calls > 1)
        printf("(stop was called %d times)\n", calls);
    say("stop() = %s", stopped ? "true" : "false");
    await_window(0);
}

static void first_run(const struct skyvane_api* api) {
    start_view(api);
    const uint64_t centre = create(api, 0, 0, 0);
    const uint64_t right = create(api, 400, 0, 0);
    const uint64_t above = create(api, 0, 400, 0);
    Sleep(SCENE_STEP_MILLISECONDS);

    api->update_point(centre, 0, 0, 400);
    say("update_point(%llu, 0, 0, 400)", (unsigned long long)centre);
    api->set_color(right, 1, 0, 0);
    say("set_color(%llu, 1, 0, 0)", (unsigned long long)right);
    api->set_scale(above, 3);
    say("set_scale(%llu, 3)", (unsigned long long)above);
    api->set_lifetime(right, 0.25f);
    say("set_lifetime(%llu, 0.25)", (unsigned long long)right);
    Sleep(SCENE_STEP_MILLISECONDS);

    /* The slot handed out last comes back at once; one behind the cursor
     * does not. */
    api->clear_point(above);
    say("clear_point(%llu)", (unsigned long long)above);
    create(api, -400, 0, 0);
    api->clear_point(centre);
    say("clear_point(%llu)", (unsigned long long)centre);
    create(api, 0, -400, 0);
    Sleep(SCENE_STEP_MILLISECONDS);
    stop_view(api);
}

static void second_run(const struct skyvane_api* api) {
    start_view(api);
    create(api, 0, 0, 0);
    create(api, 200, 200, 200);
    Sleep(SCENE_STEP_MILLISECONDS);
    stop_view(api);
}

int main(void) {
    HMODULE library = LoadLibraryA("skyvane.dll");
    if (library == NULL) {
        say("LoadLibrary(skyvane.dll) failed with error %lu", GetLastError());
        return 1;
    }
    struct skyvane_api api;
    if (!load(library, &api))
        return 1;
    say("loaded skyvane.dll");
    /* Wine registers a process's built-in window classes on the first call
     * that needs the desktop window, which FindWindowEx makes once it has
     * found a window. When that first call races the render thread's window
     * set-up, the two threads can deadlock inside Wine; making it here,
     * before the render thread exists, leaves nothing to race. */
    GetDesktopWindow();
    first_run(&api);
    second_run(&api);
    return 0;
}

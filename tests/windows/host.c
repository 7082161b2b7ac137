/* A Windows host that loads skyvane.dll at run time, as a program without an
 * import library would, and plays a short scripted scene. Every call and its
 * result is printed as a line starting with "host: ", between the library's
 * own lines, for the check that reads them. Exits non-zero when the DLL or
 * one of its functions cannot be found. */
#include "skyvane.h"

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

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
    __typeof__(&create_points) create_points;
    __typeof__(&update_points) update_points;
    __typeof__(&set_colors) set_colors;
    __typeof__(&set_scales) set_scales;
    __typeof__(&set_lifetimes) set_lifetimes;
    __typeof__(&clear_points) clear_points;
    __typeof__(&view_state) view_state;
    __typeof__(&save_screenshot) save_screenshot;
    __typeof__(&read_frame) read_frame;
    __typeof__(&view_size) view_size;
    __typeof__(&look_at) look_at;
    __typeof__(&fit_view) fit_view;
    __typeof__(&set_guides) set_guides;
    __typeof__(&set_point_size) set_point_size;
    __typeof__(&hovered_point) hovered_point;
    __typeof__(&take_clicked_point) take_clicked_point;
    __typeof__(&frame_rate) frame_rate;
    __typeof__(&serve_view) serve_view;
    __typeof__(&set_capacity) set_capacity;
    __typeof__(&capacity) capacity;
    __typeof__(&set_messages) set_messages;
};

/* How long the host waits for the view's window to open: the first programs
 * in a new Wine prefix start slowly. */
#define WINDOW_WAIT_MILLISECONDS 60000
/* How long each step of the scene is left on screen. */
#define SCENE_STEP_MILLISECONDS 300
/* stop waits 500 ms for the render thread; on a busy machine Wine can take
 * longer to tear a window down, and a later call finds the thread ended. */
#define STOP_CALLS 20
/* How long the served view waits for the check to fetch its page and a
 * frame. Wine hands the host's output on only once it ends, so the host
 * writes the URL into a file of its own for the check, which writes the
 * other file when it is done. */
#define SERVED_WAIT_MILLISECONDS 60000
#define SERVED_URL_FILE "served-url"
#define SERVED_CHECKED_FILE "served-checked"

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
    api->create_points = (__typeof__(api->create_points))resolve(library, "create_points");
    api->update_points = (__typeof__(api->update_points))resolve(library, "update_points");
    api->set_colors = (__typeof__(api->set_colors))resolve(library, "set_colors");
    api->set_scales = (__typeof__(api->set_scales))resolve(library, "set_scales");
    api->set_lifetimes = (__typeof__(api->set_lifetimes))resolve(library, "set_lifetimes");
    api->clear_points = (__typeof__(api->clear_points))resolve(library, "clear_points");
    api->view_state = (__typeof__(api->view_state))resolve(library, "view_state");
    api->save_screenshot = (__typeof__(api->save_screenshot))resolve(library, "save_screenshot");
    api->read_frame = (__typeof__(api->read_frame))resolve(library, "read_frame");
    api->view_size = (__typeof__(api->view_size))resolve(library, "view_size");
    api->look_at = (__typeof__(api->look_at))resolve(library, "look_at");
    api->fit_view = (__typeof__(api->fit_view))resolve(library, "fit_view");
    api->set_guides = (__typeof__(api->set_guides))resolve(library, "set_guides");
    api->set_point_size = (__typeof__(api->set_point_size))resolve(library, "set_point_size");
    api->hovered_point = (__typeof__(api->hovered_point))resolve(library, "hovered_point");
    api->take_clicked_point =
        (__typeof__(api->take_clicked_point))resolve(library, "take_clicked_point");
    api->frame_rate = (__typeof__(api->frame_rate))resolve(library, "frame_rate");
    api->serve_view = (__typeof__(api->serve_view))resolve(library, "serve_view");
    api->set_capacity = (__typeof__(api->set_capacity))resolve(library, "set_capacity");
    api->capacity = (__typeof__(api->capacity))resolve(library, "capacity");
    api->set_messages = (__typeof__(api->set_messages))resolve(library, "set_messages");
    return api->start && api->stop && api->create_point && api->update_point && api->clear_point &&
           api->set_color && api->set_lifetime && api->set_scale && api->create_points &&
           api->update_points && api->set_colors && api->set_scales && api->set_lifetimes &&
           api->clear_points && api->view_state && api->save_screenshot && api->read_frame &&
           api->view_size && api->look_at && api->fit_view && api->set_guides &&
           api->set_point_size && api->hovered_point && api->take_clicked_point &&
           api->frame_rate && api->serve_view && api->set_capacity && api->capacity &&
           api->set_messages;
}

static const char* state_name(int32_t state) {
    static const char* const names[] = {"stopped", "opening", "open", "closed", "failed"};
    return state >= 0 && state <= 4 ? names[state] : "unknown";
}

/* Waits while the render thread sets up, then says the view's state. */
static void await_view(const struct skyvane_api* api) {
    DWORD waited = 0;
    while (api->view_state() == SKYVANE_VIEW_OPENING && waited < WINDOW_WAIT_MILLISECONDS) {
        Sleep(20);
        waited += 20;
    }
    say("view_state() = %s", state_name(api->view_state()));
}

/* What the polling calls answer; nobody moves the mouse over the window, so
 * no click waits during a run, and outside one nothing is under the cursor
 * and no frame is drawn. */
static void poll_view(const struct skyvane_api* api, int running) {
    float xyz[3] = {0, 0, 0};
    if (!running) {
        const uint64_t hovered = api->hovered_point(xyz);
        say("hovered_point() = %s", hovered == SKYVANE_NO_SLOT ? "none" : "a slot");
    }
    const uint64_t clicked = api->take_clicked_point(xyz);
    say("take_clicked_point() = %s", clicked == SKYVANE_NO_SLOT ? "none" : "a slot");
    const float rate = api->frame_rate();
    say("frame_rate() %s",
        running ? (rate > 0 ? "> 0" : "= 0, not > 0") : (rate == 0 ? "= 0" : "!= 0"));
}

static uint64_t create(const struct skyvane_api* api, float x, float y, float z) {
    const uint64_t slot = api->create_point(x, y, z);
    say("create_point(%g, %g, %g) = %llu", x, y, z, (unsigned long long)slot);
    return slot;
}

static void start_view(const struct skyvane_api* api) {
    say("start(640, 480) = %s", api->start(640, 480) ? "true" : "false");
    await_view(api);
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
    say("view_state() = %s", state_name(api->view_state()));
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
    poll_view(api, 1);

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
    poll_view(api, 0);
}

static void ask_capacity(const struct skyvane_api* api, uint64_t slots) {
    const bool taken = api->set_capacity(slots);
    say("set_capacity(%llu) = %s", (unsigned long long)slots, taken ? "true" : "false");
    say("capacity() = %llu", (unsigned long long)api->capacity());
}

/* The same kind of scene through the array calls, in a table of four slots:
 * the cursor carries over from the first run and wraps. */
static void second_run(const struct skyvane_api* api) {
    const float xyz[] = {0, 0, 0, 200, 200, 200, -200, 0, 0};
    const float moved[] = {0, 0, 300, 200, 0, 200, -200, 300, 0};
    const float rgb[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float scales[] = {1, 2, 3};
    const float seconds[] = {-1, 0.25f, 5};
    uint64_t slots[3];
    ask_capacity(api, 4);
    start_view(api);
    ask_capacity(api, 8);
    const uint64_t created = api->create_points(xyz, 3, slots);
    say("create_points(3) = %llu: %llu %llu %llu", (unsigned long long)created,
        (unsigned long long)slots[0], (unsigned long long)slots[1], (unsigned long long)slots[2]);
    Sleep(SCENE_STEP_MILLISECONDS);
    api->update_points(slots, moved, 3);
    api->set_colors(slots, rgb, 3);
    api->set_scales(slots, scales, 3);
    api->set_lifetimes(slots, seconds, 3);
    say("update_points, set_colors, set_scales, set_lifetimes(3)");
    Sleep(SCENE_STEP_MILLISECONDS);
    api->clear_points(slots, 2);
    say("clear_points(2)");
    create(api, 0, 0, 0);
    Sleep(SCENE_STEP_MILLISECONDS);
    stop_view(api);
}

/* The served view: the check fetches the page and a frame at its URL over
 * Wine's sockets, and the view is served until the check says it is done. */
static void serve(const struct skyvane_api* api) {
    char url[256] = "";
    char small[16] = "";
    say("serve_view(too small a buffer) = %s",
        api->serve_view(NULL, small, sizeof small) ? "true" : "false");
    const bool served = api->serve_view(NULL, url, sizeof url);
    say("serve_view() = %s, a URL: %s", served ? "true" : "false",
        strncmp(url, "http://127.0.0.1:", 17) == 0 && strstr(url, "/?token=") != NULL ? "yes"
                                                                                      : "no");
    FILE* file = served ? fopen(SERVED_URL_FILE, "w") : NULL;
    if (file != NULL) {
        fputs(url, file);
        fclose(file);
    }
    DWORD waited = 0;
    while (served && GetFileAttributesA(SERVED_CHECKED_FILE) == INVALID_FILE_ATTRIBUTES &&
           waited < SERVED_WAIT_MILLISECONDS) {
        Sleep(50);
        waited += 50;
    }
    say("the check is done: %s",
        GetFileAttributesA(SERVED_CHECKED_FILE) != INVALID_FILE_ATTRIBUTES ? "yes" : "no");
}

/* The frame and camera calls: the point at the target is in the middle of
 * the frame read back, and the screenshot is written under a name beyond
 * ASCII, given in UTF-8. The library's lines of this run go to standard
 * error. */
static void third_run(const struct skyvane_api* api) {
    static uint8_t rgba[640 * 480 * 4];
    int32_t width = 0;
    int32_t height = 0;
    api->set_messages(SKYVANE_MESSAGES_STDERR);
    say("set_messages(stderr)");
    start_view(api);
    api->view_size(&width, &height);
    say("view_size() = %d x %d", (int)width, (int)height);
    const uint64_t slot = api->create_point(100, 200, 300);
    api->set_color(slot, 1, 0, 0);
    api->look_at(100, 200, 1300, 100, 200, 300);
    api->set_guides(SKYVANE_GUIDE_AXES | SKYVANE_GUIDE_GRID);
    say("look_at, set_guides(3)");
    Sleep(SCENE_STEP_MILLISECONDS);
    const bool read = api->read_frame(rgba, width, height);
    const uint8_t* middle = rgba + ((size_t)(height / 2) * width + width / 2) * 4;
    say("read_frame() = %s, middle red: %s", read ? "true" : "false",
        read && middle[0] > 120 && middle[1] < 60 && middle[2] < 60 ? "yes" : "no");
    /* A refused size changes nothing; 40 pixels across is 40 pixels of the
     * middle row. */
    api->set_point_size(-1, SKYVANE_SIZE_PIXELS);
    api->set_point_size(40, SKYVANE_SIZE_PIXELS);
    const bool sized = api->read_frame(rgba, width, height);
    int across = 0;
    for (int x = 0; sized && x < width; ++x) {
        const uint8_t* p = rgba + ((size_t)(height / 2) * width + x) * 4;
        across += p[0] > 60 && p[1] < 30 && p[2] < 30;
    }
    say("set_point_size(40, SKYVANE_SIZE_PIXELS): red across the middle %s",
        sized && across >= 39 && across <= 41 ? "39 to 41 pixels" : "not 39 to 41 pixels");
    api->fit_view();
    say("fit_view()");
    /* "shot-" then U+00E6 and U+65E5 */
    const char* name = "shot-\xc3\xa6\xe6\x97\xa5.png";
    const bool saved = api->save_screenshot(name);
    FILE* file = _wfopen(L"shot-\u00e6\u65e5.png", L"rb");
    unsigned char signature[8] = {0};
    const bool png = file != NULL && fread(signature, 1, 8, file) == 8 && signature[0] == 0x89 &&
                     signature[1] == 'P' && signature[2] == 'N' && signature[3] == 'G';
    if (file != NULL)
        fclose(file);
    _wremove(L"shot-\u00e6\u65e5.png");
    say("save_screenshot(UTF-8 name) = %s, a PNG file: %s", saved ? "true" : "false",
        png ? "yes" : "no");
    serve(api);
    stop_view(api);
    say("save_screenshot() after stop = %s", api->save_screenshot("after.png") ? "true" : "false");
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
    say("view_state() = %s", state_name(api.view_state()));
    say("capacity() = %llu", (unsigned long long)api.capacity());
    poll_view(&api, 0);
    first_run(&api);
    second_run(&api);
    third_run(&api);
    return 0;
}

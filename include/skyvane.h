/* Skyvane: a live 3-D view of points for any host program.
 *
 * A run goes from a start() that returned true to the stop() that returns
 * true. During a run the library draws the live points in a window of its
 * own on a render thread of its own; the host only calls these functions.
 *
 * Threads. The point functions (create_point to set_scale, and the array
 * calls) may be called from any thread, also from several at the same time.
 * start and stop may be called from any thread, but never two of them at
 * the same time. A point call made while another thread runs start or stop
 * is safe: it acts or does nothing as the run has begun or ended. view_state
 * may be called from any thread at any time. A point call never waits for a
 * frame to be drawn.
 *
 * Outside a run (before the first start, after a stop that returned true)
 * every point function does nothing: create_point returns SKYVANE_NO_SLOT,
 * create_points gives every slot SKYVANE_NO_SLOT and returns 0, and the
 * others change no point. The first such call prints one line; the next
 * ones print nothing until the next start.
 *
 * Slots. A run has capacity() slots: SKYVANE_CAPACITY unless set_capacity
 * asked for another number before its start. SKYVANE_NO_SLOT names none: a
 * function given it (single or array element) changes nothing for it. Every
 * other slot value is used modulo the capacity of the run, so it names a
 * slot and no function rejects one. Calls on a cleared slot change nothing
 * that is drawn. A cleared slot may be handed to a later create_point, and from then
 * on the old slot number names the new point: a host that keeps slot numbers
 * after clear_point must stop using them. start frees every slot.
 *
 * Frames and calls. A frame reads the table a stretch of slots at a time and
 * lets waiting point calls in between, so no call waits for a whole frame's
 * reading of a large table; a frame drawn while a host makes many calls may
 * show some of them applied and not yet the others, as with the array calls.
 * The view draws a frame only when something may have changed its picture:
 * a point, camera or guide call since the last frame began, a frame call
 * waiting (save_screenshot, read_frame), the window's input, resizing or
 * exposure, a point still gliding or fading, the search for a missing
 * Icosphere.obj. Otherwise the render thread waits, using no processor
 * time, and the first such change wakes it: the next frame shows it. A
 * point call only sets a flag (and wakes the thread on the first change
 * after a frame began). A window presents at the display's refresh rate
 * where the display has one; with none (Xvfb) a scene that changes all the
 * time is drawn as fast as frames can be.
 *
 * The window. When the user closes it the view ends (view_state says
 * SKYVANE_VIEW_CLOSED), but the run goes on until stop: start is refused,
 * point calls still change the table (nothing is shown), and stop returns
 * true at once. The same holds, with SKYVANE_VIEW_FAILED and one printed
 * line, when the window system fails the view: another client destroys the
 * window, kills the library's display connection, or the display goes away.
 * After a lost connection no view can be opened again in the process.
 *
 * Messages. Every line the library prints, including the OpenGL details
 * printed each time the window opens and any report of the OpenGL driver,
 * goes to standard output unless set_messages or the environment variable
 * SKYVANE_MESSAGES (stdout, stderr or none, read when the library is loaded)
 * sends it to standard error or nowhere. The library itself writes nothing
 * else to either stream.
 *
 * Files. The library reads vertex.glsl, fragment.glsl, quad_vertex.glsl,
 * mesh_vertex.glsl and mesh_fragment.glsl when the render thread starts, and Icosphere.obj when
 * the first point is drawn. Each is taken from the first of these folders
 * that holds it: the current directory, the folder of the loaded library,
 * and share/skyvane beside the library's lib folder (bin for the DLL) in an
 * installed tree. A file found nowhere is named in a printed line with
 * every folder looked in. A missing shader fails the set-up; while
 * Icosphere.obj is missing no point is drawn, and it is looked for again
 * every second while points are live. The library writes only the files it
 * is asked for: save_screenshot's, and skyvane-NNNN.png in the current
 * directory when the user presses P (the lowest number not taken).
 *
 * No display (Linux). When start finds no display to open (DISPLAY unset or
 * empty, or a display that does not answer), or SKYVANE_OFFSCREEN=1 is set,
 * the view is drawn offscreen, into a framebuffer of the size given to
 * start, with an OpenGL context from EGL (libEGL.so.1, loaded only then). A
 * line says so and why; everything works as with a window, without input
 * but a served page's (serve_view), and frames are paced to at most 60 a
 * second. With neither a display nor
 * EGL one line says both, before the two lines of a window that cannot be
 * opened, and the view fails. The DLL always opens a window.
 *
 * Without a GPU. Where OpenGL itself runs on the CPU (GL_RENDERER names
 * llvmpipe, softpipe or SwiftShader), the library's own threads draw the
 * opaque points of every frame of 10,000 records or more and OpenGL draws
 * the rest over them; smaller frames are OpenGL's. SKYVANE_RASTER=cpu has
 * the library's threads draw every frame, SKYVANE_RASTER=gl has OpenGL draw
 * all; unset, auto or any other value is the choice above (OpenGL on a
 * GPU). The variable is read each time a view opens, and the line
 * that names the renderer says which way is used. Both draw the same
 * spheres: pixels differ only by rounding (2 of 255 in a colour), at an
 * outline where a pixel centre lies within rounding of the edge, and at
 * exact depth ties; picking finds the point drawn under the cursor either
 * way.
 *
 * The initial view looks at SKYVANE_VIEW_CENTRE_X, _Y, _Z from 2720 units away;
 * +Y points up on the screen. A point at scale 1 is a sphere of radius 20
 * (the shipped mesh's) until set_point_size sets another size. */
#ifndef SKYVANE_H
#define SKYVANE_H

#include <stdbool.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(SKYVANE_BUILDING)
#define SKYVANE_API __declspec(dllexport)
#else
#define SKYVANE_API __declspec(dllimport)
#endif
#elif defined(SKYVANE_BUILDING)
#define SKYVANE_API __attribute__((visibility("default")))
#else
#define SKYVANE_API
#endif

/* Number of point slots of a run when the host sets no other (set_capacity);
 * slot numbers wrap at the capacity of the run. */
#define SKYVANE_CAPACITY 56987u

/* The point the initial view looks at, and turns about. */
#define SKYVANE_VIEW_CENTRE_X (-182.2)
#define SKYVANE_VIEW_CENTRE_Y 787.72
#define SKYVANE_VIEW_CENTRE_Z 817.17

/* What create_point returns when every slot holds a live point, or when the
 * library is not running. Given to a function that takes a slot, it names no
 * point and changes nothing. */
#define SKYVANE_NO_SLOT UINT64_MAX

/* The values of view_state. */
#define SKYVANE_VIEW_STOPPED 0 /* no run: before start, or after a stop that returned true */
#define SKYVANE_VIEW_OPENING 1 /* the render thread is setting up */
#define SKYVANE_VIEW_OPEN 2    /* frames are being drawn */
#define SKYVANE_VIEW_CLOSED 3  /* the user closed the window; call stop */
#define SKYVANE_VIEW_FAILED 4  /* the set-up or the window system failed, as printed; call stop */

/* The units of set_point_size. */
#define SKYVANE_SIZE_WORLD 0  /* the sphere's radius, in world units */
#define SKYVANE_SIZE_PIXELS 1 /* the sphere's diameter on screen, in pixels */
#define SKYVANE_SIZE_SCENE 2  /* the radius as a share of the live points' bounding box's diagonal */

/* The flags of set_guides. */
#define SKYVANE_GUIDE_AXES 1u /* three short lines from the origin: X red, Y green, Z blue */
#define SKYVANE_GUIDE_GRID 2u /* a faint grid on the plane y = 0 around the view's centre */

/* Where set_messages sends the printed lines. */
#define SKYVANE_MESSAGES_STDOUT 0 /* standard output: the default */
#define SKYVANE_MESSAGES_STDERR 1 /* standard error */
#define SKYVANE_MESSAGES_NONE 2   /* nowhere: the library prints nothing */

#ifdef __cplusplus
extern "C" {
#endif

/* Begins a run: allocates the table at the capacity asked for (see
 * set_capacity), frees every slot and starts the render thread, which opens a
 * width x height window titled "Skyvane". Returns as soon as the thread
 * exists, before the window does: view_state says SKYVANE_VIEW_OPENING
 * until the set-up is done and frames are drawn (SKYVANE_VIEW_OPEN), or
 * the set-up fails (SKYVANE_VIEW_FAILED, after a printed line saying why: no
 * display and no offscreen drawing, a size below 1, a missing or broken
 * shader). A display that drops connections for a moment, as a server
 * resetting after its last client left does, is tried again for up to half
 * a second first; on Linux a display that cannot be opened after that is
 * drawn offscreen (see No display above). A failed run still
 * needs stop. Returns false if a run is going on (nothing changes; call stop
 * first), or if the clock's rate cannot be read, the table's memory cannot
 * be had, the thread cannot be created, or an earlier view lost its display
 * connection (a line says which; no run begins).
 *
 * The thread that called start may end the process at any moment, also
 * while the window is still opening: its exit stops the render thread
 * first. A host that ends the process from another thread calls stop
 * before. */
SKYVANE_API bool start(int32_t width, int32_t height);

/* Asks the render thread to end and waits for it up to 500 ms. Returns true
 * once it has ended and the window is gone: the run is over and start may be
 * called again. Returns false if the thread is still busy (a frame that stop
 * overtakes ends within the part of it under way, so only a very slow
 * machine outlasts the wait): the run goes on, point calls work as before,
 * and the host should call stop again until it returns true.
 * Outside a run it returns true and changes nothing. */
SKYVANE_API bool stop(void);

/* Places a new, opaque point at (x, y, z) with a random colour and scale 1
 * that never fades, and returns its slot: the next free one in ascending
 * order from where the last search stopped, wrapping at the end. Returns
 * SKYVANE_NO_SLOT when every slot holds a live point (a line is printed) or
 * outside a run. */
SKYVANE_API uint64_t create_point(float x, float y, float z);

/* Moves a point: it glides in a straight line from where it was last drawn
 * to (x, y, z) over 0.05 s, and its fade starts again from opaque. A point
 * given a position that is not finite is not drawn until it is moved to a
 * finite one, and that move goes straight there. */
SKYVANE_API void update_point(uint64_t slot, float x, float y, float z);

/* Removes a point from the next frame on; its slot may be handed to a later
 * create_point (see Slots above). */
SKYVANE_API void clear_point(uint64_t slot);

/* Sets red, green and blue (unclamped); the fade's alpha is kept. */
SKYVANE_API void set_color(uint64_t slot, float r, float g, float b);

/* Fades the point out linearly over the given seconds, counted from now;
 * 0 hides it from the next frame, +infinity or a negative value never fades.
 * A faded point stays live until it is cleared; a move brings it back.
 * This also restarts the glide: a point that has been moved jumps back to
 * where its last glide began and glides to its place again over 0.05 s.
 * Give the lifetime right after create_point, or before a move, to avoid
 * that. */
SKYVANE_API void set_lifetime(uint64_t slot, float seconds);

/* Sets the point's size factor (1 is the default). */
SKYVANE_API void set_scale(uint64_t slot, float scale);

/* The array calls: element i means what the single call means for it, with
 * the same rules for threads, runs and slots. xyz and rgb hold three floats
 * per element, one after another (a C array of {x, y, z} records). Each call
 * takes the lock once per 4096 elements, so a frame drawn during a large
 * array may show the first part of it applied. A null pointer does nothing
 * (create_points then returns 0 and writes no slot). */

/* Creates count points; slots[i] gets the slot of the point at xyz[3i..3i+2].
 * Returns how many were created: once the table is full, the remaining slots
 * get SKYVANE_NO_SLOT (and one line is printed). */
SKYVANE_API uint64_t create_points(const float* xyz, uint64_t count, uint64_t* slots);
SKYVANE_API void update_points(const uint64_t* slots, const float* xyz, uint64_t count);
SKYVANE_API void set_colors(const uint64_t* slots, const float* rgb, uint64_t count);
SKYVANE_API void set_scales(const uint64_t* slots, const float* scales, uint64_t count);
SKYVANE_API void set_lifetimes(const uint64_t* slots, const float* seconds, uint64_t count);
SKYVANE_API void clear_points(const uint64_t* slots, uint64_t count);

/* One of the SKYVANE_VIEW_ values; any thread may call it at any time. A host
 * waits while it is SKYVANE_VIEW_OPENING, gives up on SKYVANE_VIEW_FAILED,
 * and ends its run (with stop) once it is no longer SKYVANE_VIEW_OPEN; the
 * user may close the window even during the set-up. A stop that returns
 * false leaves the state as it was. */
SKYVANE_API int32_t view_state(void);

/* The frame calls. Each asks for a frame and waits, on the calling thread,
 * for the first frame the render thread begins after the call, so the frame
 * shows every call made before; the render thread only copies its pixels
 * (nothing is read while no thread waits), and the calling thread converts
 * and writes them. The wait lasts as long as frames take: it gives up only
 * when the view, asked for the frame, begins none for 2 s and for three times
 * the latest frame's duration (counted from the call or from the end of a
 * frame during the wait), or when a frame has been under way for 60 s and
 * three times the latest frame's duration. A frame may take many times as
 * long as the one before it: the first after a scene grew from thousands of
 * points to millions, or after fit_view brought them all into sight.
 * Several threads may wait at once; no other host thread waits. Each
 * returns false with one printed line naming the reason: outside a run,
 * without a view (it closed or failed, or is minimised to no pixels), when
 * no frame comes in that time (the line says how long none came), or as
 * said below. */

/* Writes the frame as a PNG file at path (UTF-8, also on Windows), 8-bit RGB
 * at the framebuffer's pixel size, rows from the top: exactly the pixels the
 * window shows. An existing file is replaced; false when the file cannot be
 * written (the line names the path and the system's reason). */
SKYVANE_API bool save_screenshot(const char* path);

/* Copies the frame into rgba, width x height pixels of 4 bytes (red, green,
 * blue, and 255), rows from the top. False, with nothing written, when the
 * size is not the view's (see view_size) or rgba is null. */
SKYVANE_API bool read_frame(uint8_t* rgba, int32_t width, int32_t height);

/* The view's framebuffer size in pixels now; 0, 0 without a view (before the
 * window opens, after it closes, outside a run). Either pointer may be null. */
SKYVANE_API void view_size(int32_t* width, int32_t* height);

/* The camera calls. Each applies from the next frame; made before the window
 * opens, it applies when it opens. Outside a run they do nothing. The mouse
 * and the R and F keys go on from the view they leave. */

/* Turns the orbit camera to look from the eye at the target, with +Y up on
 * the screen; the mouse then orbits about the target. A target straight
 * above or below the eye is a quarter turn of pitch, the heading kept as it
 * was. A coordinate that is not finite makes the call do nothing. */
SKYVANE_API void look_at(float eye_x, float eye_y, float eye_z, float target_x, float target_y,
                         float target_z);

/* Frames every live point, as the F key does: the camera keeps its angles
 * and moves to show them all. */
SKYVANE_API void fit_view(void);

/* Shows the guides named by the SKYVANE_GUIDE_ flags (0 hides them; other
 * bits are ignored), drawn behind nearer points. Off at every start; the G
 * key switches between none and both. Outside a run it does nothing. */
SKYVANE_API void set_guides(uint32_t flags);

/* Sets the size every point is drawn at, from the next frame on. Any thread
 * may call it at any time, during a run or outside one; the size holds until
 * it is set again, across runs too. A point's own scale (set_scale)
 * multiplies it in every unit:
 * - SKYVANE_SIZE_WORLD: size is the sphere's radius in world units. 20, the
 *   shipped mesh's radius, is the size until the host sets another.
 * - SKYVANE_SIZE_PIXELS: size is the sphere's diameter on screen in pixels,
 *   near or far: each frame gives the sphere the world radius that has its
 *   outline that wide at its depth (across the direction to the view's
 *   centre; perspective stretches a sphere off the centre the other way).
 *   It is still a shaded sphere with exact depth, so spheres overlap and
 *   intersect as solids do.
 * - SKYVANE_SIZE_SCENE: size is the radius as a share of the diagonal of
 *   the bounding box of the live points' positions as drawn in the frame
 *   (those not finite left out), so the spheres grow and shrink with the
 *   cloud as its points move. A box of no extent (a lone point, or all at
 *   one place) counts as a diagonal of 1.
 * The culling, the picking (hovered_point, take_clicked_point), the hover
 * outline, fit_view and the F key meet every sphere at the size drawn. A
 * size that is not finite or not above 0, or a unit that is none of these,
 * is refused: one line is printed and nothing changes. */
SKYVANE_API void set_point_size(float size, int32_t unit);

/* What the user points at. These calls only read what the render thread
 * last found, so any thread may call them at any time and none waits for a
 * frame. A point is found where its pixels are in the frame drawn: the one
 * the picture shows where spheres overlap (the nearest the eye, through the
 * draw's depth test), at the position and scale it was drawn with (a
 * gliding point where the glide had it). A point faded to
 * alpha 0, or out of sight, is never found. When a slot is returned and xyz
 * is not null, xyz[0..2] get the coordinates the point was drawn at;
 * otherwise xyz is left as it was. */

/* The slot of the point under the mouse cursor in the last frame drawn, or
 * SKYVANE_NO_SLOT: no point there, the cursor outside the window, no view
 * (opening, closed or failed), or outside a run. */
SKYVANE_API uint64_t hovered_point(float* xyz);

/* The oldest click the host has not taken yet, removed from the queue: the
 * slot of the point that was under the cursor (and where it was drawn), or
 * SKYVANE_NO_SLOT when no click waits, and outside a run. A click is a left
 * button press and release with the cursor kept less than 4 pixels from
 * where it went down (the frame on screen at the release decides the
 * point); a click on no point is not queued. The queue keeps the latest
 * 64 clicks, dropping the oldest past that; start empties it, and clicks
 * made before the user closed the window can still be taken until stop. */
SKYVANE_API uint64_t take_clicked_point(float* xyz);

/* The rate at which the view draws: its latest frames over the time they
 * took, over the last second's worth of frames and at least the last three,
 * so frames that take seconds each read below 1 (0.5 at 2 s a frame). A view
 * draws a frame only when something may have changed its picture (a call,
 * input, a gliding or fading point); the time it waits in between counts
 * for nothing, and an idle view reads the rate its latest frames were drawn
 * at, as does the info line (I key) those frames show. 0 without a view,
 * outside a run, before the view's first frame, and while the view draws
 * but no frame has finished for 2 s and three times the latest frame's
 * duration. */
SKYVANE_API float frame_rate(void);

/* Serves the live view to web browsers during a run, over HTTP and a
 * WebSocket at address, "HOST:PORT": HOST an IPv4 address or an IPv6 one in
 * brackets ("[::1]:8765"), PORT 0 for any free port; NULL serves at
 * "127.0.0.1:0". Writes the page's whole URL, with a random access token in
 * it, into url (url_size bytes, the final zero included) and prints one
 * line with it, then returns true; it serves until the stop that ends the
 * run. Returns false, with one line saying why and nothing served, outside
 * a run, while the view is served already, when the address is malformed
 * or cannot be listened at (taken, or not this machine's), or when url is
 * null or url_size too small for the URL. SKYVANE_SERVE=ADDRESS in the
 * environment makes every start serve at ADDRESS, as this call does.
 *
 * The page shows the view scaled to the browser's window, and the view
 * takes the page's size (at most 4096 pixels a side), as it takes a
 * window's; offscreen views serve too (a window draws as before). The page's input drives the view as
 * the window's does: right-drag orbits, middle-drag pans, the wheel zooms,
 * R, F, G, I and H act as in the window, hovered_point answers the point
 * under the page's cursor and a click in the page queues its point for
 * take_clicked_point; P downloads the picture in the browser (the host
 * writes no file). Frames are sent as JPEG pictures, each encoded once for
 * every page, at most 30 a second and at a lower quality while the view
 * changes, and once more sharp when it is still; a view that does not
 * change sends nothing new. A page is sent at most two frames it has not
 * yet drawn, so a slow page gets fewer frames and holds up no host call,
 * frame or other page; a page that goes away is dropped. The page shows
 * the frames per second it receives and the link's rate.
 *
 * Safety: the page and the WebSocket need the token (else 403), other
 * paths answer 404, at most 8 pages watch at once (more are refused with a
 * line), and a message from a page that is malformed, longer than 64 bytes
 * or out of range is dropped with one line. Binding beyond loopback is
 * allowed, and anyone who has the URL can watch and steer the view: the
 * traffic is not encrypted (an SSH tunnel, ssh -L, encrypts it). */
SKYVANE_API bool serve_view(const char* address, char* url, int32_t url_size);

/* Asks for a table of `slots` slots from the next start on; outside a run
 * only. Returns true when the next start will use it. During a run it
 * changes nothing, prints one line and returns false; so does 0. start
 * allocates the table: about 112 bytes a slot (16,777,216 slots take 1.75
 * GiB), and when that much memory cannot be had, start prints a line saying
 * how much was asked and returns false, and the capacity stays as asked, so
 * the host may ask for less and start again. The slot after which the last
 * search for a free slot stopped carries over to the next run, taken modulo
 * the new capacity. Any thread may call it, but not at the same time as
 * start or stop. */
SKYVANE_API bool set_capacity(uint64_t slots);

/* The capacity of the run; outside a run, the one the next start will use. */
SKYVANE_API uint64_t capacity(void);

/* Sends every line the library prints from now on to the target of one of
 * the SKYVANE_MESSAGES_ values, from any thread, at any time, during a run
 * or outside one; it holds until changed. A host that cannot call it sets
 * SKYVANE_MESSAGES=stdout, stderr or none in the environment before the
 * library is loaded; a call overrides that. Another value changes nothing
 * and gets one line, printed where the lines go now (an unknown value of
 * SKYVANE_MESSAGES gets one at load, on standard output). */
SKYVANE_API void set_messages(int32_t where);

#ifdef __cplusplus
}
#endif

#endif

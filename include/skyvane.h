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
 * Slots. There are SKYVANE_CAPACITY slots. Every function that takes a slot
 * uses it modulo SKYVANE_CAPACITY, so any 64-bit value names a slot and no
 * function rejects one. Calls on a cleared slot change nothing that is
 * drawn. A cleared slot may be handed to a later create_point, and from then
 * on the old slot number names the new point: a host that keeps slot numbers
 * after clear_point must stop using them. start frees every slot.
 *
 * The window. When the user closes it the view ends (view_state says
 * SKYVANE_VIEW_CLOSED), but the run goes on until stop: start is refused,
 * point calls still change the table (nothing is shown), and stop returns
 * true at once. The same holds, with SKYVANE_VIEW_FAILED and one printed
 * line, when the window system fails the view: another client destroys the
 * window, kills the library's display connection, or the display goes away.
 * After a lost connection no view can be opened again in the process.
 *
 * Messages. Every message, including the OpenGL details printed each time
 * the window opens and any report of the OpenGL driver, goes to standard
 * output; nothing is written to standard error.
 *
 * Files. The library reads vertex.glsl, fragment.glsl, quad_vertex.glsl,
 * mesh_vertex.glsl and mesh_fragment.glsl when the render thread starts, and Icosphere.obj when
 * the first point is drawn. Each is taken from the first of these folders
 * that holds it: the current directory, the folder of the loaded library,
 * and share/skyvane beside the library's lib folder (bin for the DLL) in an
 * installed tree. A file found nowhere is named on standard output with
 * every folder looked in. A missing shader fails the set-up; while
 * Icosphere.obj is missing no point is drawn, and it is looked for again
 * every second while points are live.
 *
 * The initial view looks at SKYVANE_VIEW_CENTRE_X, _Y, _Z from 2720 units away;
 * +Y points up on the screen. A point at scale 1 is a sphere of radius 20
 * (the shipped mesh's). */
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

/* Number of point slots; slot numbers wrap at this value. */
#define SKYVANE_CAPACITY 56987u

/* The point the initial view looks at, and turns about. */
#define SKYVANE_VIEW_CENTRE_X (-182.2)
#define SKYVANE_VIEW_CENTRE_Y 787.72
#define SKYVANE_VIEW_CENTRE_Z 817.17

/* What create_point returns when every slot holds a live point, or when the
 * library is not running. */
#define SKYVANE_NO_SLOT UINT64_MAX

/* The values of view_state. */
#define SKYVANE_VIEW_STOPPED 0 /* no run: before start, or after a stop that returned true */
#define SKYVANE_VIEW_OPENING 1 /* the render thread is setting up */
#define SKYVANE_VIEW_OPEN 2    /* frames are being drawn */
#define SKYVANE_VIEW_CLOSED 3  /* the user closed the window; call stop */
#define SKYVANE_VIEW_FAILED 4  /* the set-up or the window system failed, as printed; call stop */

#ifdef __cplusplus
extern "C" {
#endif

/* Begins a run: frees every slot and starts the render thread, which opens a
 * width x height window titled "Skyvane". Returns as soon as the thread
 * exists, before the window does: view_state says SKYVANE_VIEW_OPENING
 * until the set-up is done and frames are drawn (SKYVANE_VIEW_OPEN), or
 * the set-up fails (SKYVANE_VIEW_FAILED, after a printed line saying why: no
 * display, a size below 1, a missing or broken shader); a failed run still
 * needs stop. Returns false if a run is going on (nothing changes; call stop
 * first), or if the clock's rate cannot be read, the thread cannot be
 * created, or an earlier view lost its display connection (a line says
 * which; no run begins).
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

#ifdef __cplusplus
}
#endif

#endif

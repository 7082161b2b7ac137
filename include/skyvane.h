/* Skyvane: a live 3-D view of points for any host program.
 *
 * Call start() once, then create and change points from any thread; call
 * stop() before starting again. Point calls outside a run do nothing (the
 * first of them prints one line). Slots are plain integers: every function
 * that takes a slot uses it modulo SKYVANE_CAPACITY, so any 64-bit value
 * names a slot.
 *
 * The library reads vertex.glsl, fragment.glsl, mesh_vertex.glsl,
 * mesh_fragment.glsl and Icosphere.obj, each from the first of these folders
 * that holds it: the current directory, the folder of the loaded library, and
 * share/skyvane beside the library's lib folder (an installed tree). A file
 * found nowhere is named on standard output with every folder looked in.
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
#define SKYVANE_VIEW_FAILED 4  /* the set-up failed, as the line it printed says; call stop */

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the window (width x height pixels) on a new render thread; false if
 * the library is already running or the thread could not be created. */
SKYVANE_API bool start(int32_t width, int32_t height);

/* Asks the render thread to end and waits up to 500 ms; true once it ended. */
SKYVANE_API bool stop(void);

/* Places a new point at (x, y, z) with a random colour and scale 1 and
 * returns its slot, or SKYVANE_NO_SLOT when the table is full or the library
 * is not running. */
SKYVANE_API uint64_t create_point(float x, float y, float z);

/* Moves a point: it glides from where it was last drawn to (x, y, z) in
 * 0.05 s, and its fade starts again from opaque. */
SKYVANE_API void update_point(uint64_t slot, float x, float y, float z);

/* Removes a point; its slot may be handed out again. */
SKYVANE_API void clear_point(uint64_t slot);

/* Sets red, green and blue (unclamped); the fade's alpha is kept. */
SKYVANE_API void set_color(uint64_t slot, float r, float g, float b);

/* Fades the point out linearly over the given seconds, counted from now;
 * +infinity or a negative value never fades. */
SKYVANE_API void set_lifetime(uint64_t slot, float seconds);

/* Sets the point's size factor (1 is the default). */
SKYVANE_API void set_scale(uint64_t slot, float scale);

/* The array calls: element i means what the single call means for it.
 * xyz and rgb hold three floats per element, one after another. Each takes
 * the lock once per few thousand elements, so the render thread may draw a
 * frame between the chunks of a large array. A null pointer does nothing. */

/* Creates count points; slots[i] gets the slot of the point at xyz[3i..3i+2].
 * Returns how many were created: once the table is full, the remaining slots
 * get SKYVANE_NO_SLOT (and one line is printed). */
SKYVANE_API uint64_t create_points(const float* xyz, uint64_t count, uint64_t* slots);
SKYVANE_API void update_points(const uint64_t* slots, const float* xyz, uint64_t count);
SKYVANE_API void set_colors(const uint64_t* slots, const float* rgb, uint64_t count);
SKYVANE_API void set_scales(const uint64_t* slots, const float* scales, uint64_t count);
SKYVANE_API void set_lifetimes(const uint64_t* slots, const float* seconds, uint64_t count);
SKYVANE_API void clear_points(const uint64_t* slots, uint64_t count);

/* One of the SKYVANE_VIEW_ values; any thread may call it at any time. */
SKYVANE_API int32_t view_state(void);

#ifdef __cplusplus
}
#endif

#endif

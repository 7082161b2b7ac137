/* Skyvane: a live 3-D view of points for any host program.
 *
 * Call start() once, then create and change points from any thread; call
 * stop() before starting again. Point calls outside a run do nothing (the
 * first of them prints one line). Slots are plain integers: every function
 * that takes a slot uses it modulo SKYVANE_CAPACITY, so any 64-bit value
 * names a slot. The library reads vertex.glsl, fragment.glsl and
 * Icosphere.obj from the process's current directory. */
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

/* What create_point returns when every slot holds a live point, or when the
 * library is not running. */
#define SKYVANE_NO_SLOT UINT64_MAX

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

#ifdef __cplusplus
}
#endif

#endif

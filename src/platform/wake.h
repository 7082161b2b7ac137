// The render thread's wait for something to do, and the wake-up that any
// other thread gives it: the wait ends on a wake, on the window's events, or
// when its time is up.
#pragma once

// Any thread, at any time: ends the render thread's wait, or its next one
// when it is not waiting. Never blocks, and never touches the render
// thread's window or its connection.
void wake_render_thread();

// The render thread: waits until woken, until the window has events for
// glfwPollEvents (with_window; offscreen only a wake or the time ends it),
// or until `seconds` have passed (negative: no limit). A window that fails
// meanwhile ends the wait too. True when the window may have had events.
bool wait_for_wake(bool with_window, double seconds);

// The render thread, around the life of its window: from true to false a
// wake may reach the window's wait.
void accept_window_wakes(bool accept);

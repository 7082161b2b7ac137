// The host-side record of the run: whether it runs and its render thread.
#include "skyvane/host/host_state.h"

bool running = false;
thread_t* render_thread = nullptr;

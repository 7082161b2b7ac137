#include "skyvane/host/host_state.h"

bool running = false;
thread_t* render_thread = nullptr;

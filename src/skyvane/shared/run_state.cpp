// The run's atomic signals between the host and the render thread.
#include "skyvane/shared/run_state.h"

#include "skyvane.h"

std::atomic<bool> stop_requested{false};
std::atomic<bool> process_exiting{false};
std::atomic<int32_t> current_view_state{SKYVANE_VIEW_STOPPED};

// The request for a new frame.
#include "skyvane/shared/frame_request.h"

std::atomic<bool> frame_requested{false};

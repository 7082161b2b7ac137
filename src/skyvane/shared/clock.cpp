// The library's clock in seconds, read on any thread.
#include "skyvane/shared/clock.h"

#include "platform/platform.h"
#include "messages/messages.h"

int64_t counter_frequency = 0;

double now_seconds() {
    int64_t ticks = 0;
    if (!counter_read(ticks)) {
        print_message(message_t::counter_failed);
        return 0.0;
    }
    return static_cast<double>(ticks) / static_cast<double>(counter_frequency);
}

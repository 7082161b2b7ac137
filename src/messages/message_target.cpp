// The one switch of where the printed lines go, read by every print on any
// thread.
#include "messages/message_target.h"

#include "skyvane.h"

#include <atomic>

namespace {

std::atomic<int32_t> target{SKYVANE_MESSAGES_STDOUT};

bool known(int32_t where) {
    return where == SKYVANE_MESSAGES_STDOUT || where == SKYVANE_MESSAGES_STDERR ||
           where == SKYVANE_MESSAGES_NONE;
}

} // namespace

bool set_message_target(int32_t where) {
    if (!known(where))
        return false;
    target = where;
    return true;
}

std::FILE* message_stream() {
    switch (target.load()) {
    case SKYVANE_MESSAGES_STDERR:
        return stderr;
    case SKYVANE_MESSAGES_NONE:
        return nullptr;
    default:
        return stdout;
    }
}

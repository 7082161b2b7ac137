// The one switch of where the printed lines go, read by every print on any
// thread, and its first value, from the environment at load.
#include "messages/message_target.h"

#include "messages/messages.h"
#include "skyvane.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int32_t> target{SKYVANE_MESSAGES_STDOUT};

bool known(int32_t where) {
    return where == SKYVANE_MESSAGES_STDOUT || where == SKYVANE_MESSAGES_STDERR ||
           where == SKYVANE_MESSAGES_NONE;
}

// SKYVANE_MESSAGES is read while the library loads, before the host can make
// any call, so a call of set_messages always comes later and wins. Unset or
// empty, it leaves the default.
struct environment_choice_t {
    environment_choice_t() {
        const char* value = std::getenv("SKYVANE_MESSAGES");
        if (value == nullptr || *value == '\0')
            return;
        if (std::strcmp(value, "stdout") == 0)
            target = SKYVANE_MESSAGES_STDOUT;
        else if (std::strcmp(value, "stderr") == 0)
            target = SKYVANE_MESSAGES_STDERR;
        else if (std::strcmp(value, "none") == 0)
            target = SKYVANE_MESSAGES_NONE;
        else
            print_message(message_t::messages_environment_unknown, value);
    }
} environment_choice;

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

// The host's set_messages: where every printed line goes from now on.
#include "messages/message_target.h"
#include "messages/messages.h"
#include "skyvane.h"

extern "C" void set_messages(int32_t where) {
    if (!set_message_target(where))
        print_message(message_t::messages_target_unknown, static_cast<int>(where));
}

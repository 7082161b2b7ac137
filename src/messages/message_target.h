// Where the printed lines go: standard output (the default), standard error
// or nowhere, as the host's set_messages or SKYVANE_MESSAGES chose.
#pragma once

#include <cstdint>
#include <cstdio>

// Takes one of the SKYVANE_MESSAGES_ values; false, changing nothing, for any
// other.
bool set_message_target(int32_t where);

// The stream the lines go to now, or null when they go nowhere.
std::FILE* message_stream();

// SKYVANE_SANITIZED is defined in builds under the address or thread
// sanitizer, whose runs are slower and whose heap keeps freed memory.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SKYVANE_SANITIZED 1
#endif
#endif

// What the library prints, on standard output (where every line goes unless
// the host sends them elsewhere) and on standard error.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

// Runs the action and returns what this process printed on standard output
// meanwhile, from any thread.
inline std::string printed_by(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    action();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

struct printed_t {
    std::string out;
    std::string err;
};

// The same for both streams at once.
inline printed_t printed_on_both_by(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    action();
    fflush(stdout);
    fflush(stderr);
    printed_t printed;
    printed.err = ::testing::internal::GetCapturedStderr();
    printed.out = ::testing::internal::GetCapturedStdout();
    return printed;
}

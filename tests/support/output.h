// What the library prints: every message goes to standard output.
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

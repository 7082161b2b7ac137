// A fixture for tests on a virtual X server of their own, where no other
// test's windows or clients come and go.
#pragma once

#include "support/private_display.h"
#include "support/run.h"

#include <gtest/gtest.h>

#include <cstdlib>

class OwnDisplay : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(open_private_display(display)); }
    // The run ends before the server does, so the render thread never loses
    // its display; a test's choice of an offscreen view ends with it.
    void TearDown() override {
        EXPECT_TRUE(stop_eventually());
        unsetenv("SKYVANE_OFFSCREEN");
        close_private_display(display);
    }

    private_display_t display;
};

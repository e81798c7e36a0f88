// The UI driver as tests see it: the driver itself (driving/UiDriver.h, which
// links no test framework) plus an assertion that prints why a step failed.
// Main thread (the test's) only.
#pragma once

#include <gtest/gtest.h>

#include "driving/UiDriver.h"

namespace harness {

// EXPECT_TRUE(harness::succeeded(driver.tapById("x"))) reports the error's message on failure.
::testing::AssertionResult succeeded(const fnd::Status& status);

}  // namespace harness

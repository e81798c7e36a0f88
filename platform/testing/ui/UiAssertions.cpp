/*
 * Turns a status into a test assertion result whose failure text carries the error's domain, code
 * and message.
 */
#include "testing/ui/UiDriver.h"

namespace harness {

::testing::AssertionResult succeeded(const fnd::Status& status) {
    if (status.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << status.error().domain << " " << status.error().code << ": " << status.error().message;
}

}  // namespace harness

// The device's current data network type, read from the status bar.
// On the main thread the status bar is read and the value remembered; on any other
// thread the value of the last main-thread read is given (Unknown before the first).
#pragma once

#include "Reusable/DataNetworkType.h"

[[nodiscard]] DataNetworkType dataNetworkType();

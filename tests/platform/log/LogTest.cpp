#include <gtest/gtest.h>
#include "log/Log.h"
TEST(LogPlaceholder, Builds) { SUCCEED(); }

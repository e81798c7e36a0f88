#include <gtest/gtest.h>
TEST(JsonPlaceholder, Builds) { SUCCEED(); }

// A small red dot on one tab item, found again by its tag 888 + index. Main thread.
#pragma once

#include <cstdint>

#include "ui/View.h"

void showBadgeOnItemIndex(ui::View& tabBar, std::int32_t index);
void hideBadgeOnItemIndex(ui::View& tabBar, std::int32_t index);
void removeBadgeOnItemIndex(ui::View& tabBar, std::int32_t index);

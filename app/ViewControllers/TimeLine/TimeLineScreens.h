// Screens the family timeline opens that other parts of the app provide, made in one place.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/NavigationController.h"

namespace timeline {

// The initial navigation controller of the "TimeLine" storyboard, whose top is the composer.
[[nodiscard]] std::shared_ptr<ui::NavigationController> instantiateTimeLineStoryboard();
// The notice list opened from the feed's tip.
[[nodiscard]] ui::ViewControllerPtr makeNoticeScreen(std::int64_t type);

}  // namespace timeline

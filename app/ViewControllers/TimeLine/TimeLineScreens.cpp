/*
 * Makes the timeline's navigation stack and its notice list for callers, with null as the answer
 * when the storyboard cannot supply a navigation controller.
 */
#include "ViewControllers/TimeLine/TimeLineScreens.h"

#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kTimeLineStoryboard = "TimeLine";

}  // namespace

namespace timeline {

std::shared_ptr<ui::NavigationController> instantiateTimeLineStoryboard() {
    // The registration comes before the lookup by name below, so that the storyboards it adds are
    // known by then.
    registerTimeLineSendStoryboards();
    auto board = ui::Storyboard::named(kTimeLineStoryboard);
    if (!board.ok()) return nullptr;
    auto made = board.value()->instantiateInitialViewController();
    return made.ok() ? std::dynamic_pointer_cast<ui::NavigationController>(made.value()) : nullptr;
}

ui::ViewControllerPtr makeNoticeScreen(std::int64_t type) {
    auto notices = std::make_shared<TimeLineNoticeViewController>();
    notices->type = type;
    return notices;
}

}  // namespace timeline

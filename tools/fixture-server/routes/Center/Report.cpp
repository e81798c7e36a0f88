// Feedback from the settings.
#include "Answers.h"

namespace fixture {
namespace {

// Stores the member's feedback text with the time of the call; an empty text is refused before
// anything is stored.
json addAdvice(Call& c) {
    const std::string text = c.param("contents");
    if (text.empty()) return refuse("请输入反馈内容");
    c.state.addAdvice(c.me(), text, c.now());
    return ok();
}

}  // namespace

void addCenterReportRoutes(RouteTable& t) {
    t["Center/Report/addAdvice"] = {addAdvice};
}

}  // namespace fixture

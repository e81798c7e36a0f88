/*
 * Describes the same two destinations as RouteScreen objects, which get a screen name and text
 * parameters, so ids are turned into strings first.
 */
#include "ViewControllers/BabyHome/BabyNode/RecordCellStandIns.h"

#include "Reusable/Share.h"
#include "ViewControllers/Launch/RouteScreen.h"

namespace recordcells {

ui::ViewControllerPtr makeDetailPage(std::int64_t shareId, const std::optional<json::Value>& babyid,
                                     const std::shared_ptr<ui::ViewController>& /*listPage*/) {
    ui::RouteParameters given{{"type", "1"}, {"shareid", std::to_string(shareId)}};
    // A string id is passed as it stands, since dump() would wrap it in quotes; a number such as
    // 42 becomes "42".
    if (babyid) given["babyid"] = babyid->is_string() ? babyid->get<std::string>() : babyid->dump();
    return std::make_shared<RouteScreen>("BabyHomeViewController", given);
}

std::shared_ptr<ui::NavigationController> makeEditComposer(const std::shared_ptr<Feed>& feed) {
    auto record = feed ? feed->share() : nullptr;
    ui::RouteParameters given{{"type", "5"}, {"shareid", std::to_string(record ? record->shareId() : 0)}};
    return ui::NavigationController::withRoot(
        std::make_shared<RouteScreen>("TimeLineSendViewController", given));
}

}  // namespace recordcells

/*
 * Builds real screens: a BabyHomeViewController of type 1 that receives its record through
 * param(), and a composer made from an EditRecord opening that carries the feed.
 */
#include "ViewControllers/BabyHome/BabyNode/RecordCellScreens.h"

#include "Reusable/Share.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"

namespace recordcells {

ui::ViewControllerPtr makeDetailPage(std::int64_t shareId, const std::optional<json::Value>& babyid,
                                     const std::shared_ptr<ui::ViewController>& listPage) {
    auto detail = std::make_shared<BabyHomeViewController>();
    detail->setType(1);
    detail->param()["shareid"] = shareId;
    if (babyid) detail->param()["babyid"] = babyid->is_string() ? babyid->get<std::string>() : babyid->dump();
    // The list link is set only when the opener is itself a BabyHomeViewController of type 0; any
    // other page, or a null one, leaves it unset.
    if (auto list = std::dynamic_pointer_cast<BabyHomeViewController>(listPage); list && list->type() == 0)
        detail->setListVc(list);
    return detail;
}

std::shared_ptr<ui::NavigationController> makeEditComposer(const std::shared_ptr<Feed>& feed) {
    composer::ComposerOpening opening;
    opening.entry = composer::ComposerEntry::EditRecord;
    opening.feed = feed;
    return composer::makeComposer(opening);
}

}  // namespace recordcells

/*
 * Makes the screens the home tab opens and returns each one without showing it. The add-child and
 * no-child screens are real controllers, while the others are route screens holding a controller
 * name and string parameters. Both composers pass their opening through openingValues, which
 * flattens it to text, and come wrapped in a navigation controller.
 */
#include "ViewControllers/Home/HomeScreens.h"

#include "ViewControllers/Baby/NAddBabyViewController.h"
#include "ViewControllers/Baby/NoChildViewController.h"
#include "ViewControllers/Launch/RouteScreen.h"

namespace homeScreens {

ui::ViewControllerPtr makeAddBaby(std::int64_t type) {
    auto form = std::make_shared<NAddBabyViewController>();
    form->type = type;
    return form;
}

ui::ViewControllerPtr makeNoChild() {
    return std::make_shared<NoChildViewController>();
}

ui::ViewControllerPtr makeInvitationFamily() {
    return std::make_shared<RouteScreen>("InvitationFamilyViewController", ui::RouteParameters{});
}

}  // namespace homeScreens

namespace homeScreens {
namespace {

ui::RouteParameters openingValues(const ComposerOpening& o) {
    ui::RouteParameters values;
    // TagId values "3" and "7" become "3,7". A key is set only when there is something to pass, so
    // a missing key means not given.
    std::string tags;
    for (const auto& t : o.selectTags) {
        if (!tags.empty()) tags += ",";
        tags += json::getString(t, "TagId");
    }
    if (!tags.empty()) values["tags"] = tags;
    if (o.defaultSelectedBabyInfo) values["babyid"] = json::getString(*o.defaultSelectedBabyInfo, "BabyId");
    // Only the count travels: three assets give "3".
    if (!o.selectedAssets.empty()) values["photos"] = std::to_string(o.selectedAssets.size());
    // Tests presence, not value, so a type of 0 is still passed.
    if (o.type) values["type"] = std::to_string(*o.type);
    return values;
}

}  // namespace

std::shared_ptr<ui::NavigationController> makeRecordComposer(const ComposerOpening& opening) {
    return ui::NavigationController::withRoot(
        std::make_shared<RouteScreen>("TimeLineSendViewController", openingValues(opening)));
}

std::shared_ptr<ui::NavigationController> makeGrowthComposer(const ComposerOpening& opening) {
    return ui::NavigationController::withRoot(
        std::make_shared<RouteScreen>("RecordSendViewController", openingValues(opening)));
}

}  // namespace homeScreens

/*
 * Turns a child and a preset into the string parameters of the two composer screens and wraps each
 * screen in a navigation controller of its own. Without a child, its id and name are left out of
 * the parameters.
 */
#include "ViewControllers/BabyHome/BabyHomeComposers.h"

#include "ViewControllers/Launch/RouteScreen.h"

namespace babyhome {

// Works on a copy. "BabyName" follows "Name" and never survives without it: a row with "Name" "A"
// and "BabyName" "B" comes back with "A" in both.
json::Value composerChildRow(const json::Value& babyInfo) {
    json::Value row = babyInfo.is_object() ? babyInfo : json::Value::object();
    if (const json::Value* name = json::member(row, "Name"))
        row["BabyName"] = *name;
    else
        row.erase("BabyName");
    return row;
}

json::Value firstTimeTag() {
    return json::Value{{"TagId", "58"}, {"TagName", "第一次"}};
}

std::shared_ptr<ui::NavigationController> makeRecordComposer(const ComposerPreset& preset) {
    // Only the number of chosen photos is passed on, not the photos themselves.
    ui::RouteParameters given{{"subType", std::to_string(preset.subType)},
                              {"photos", std::to_string(preset.selectedAssets.size())}};
    if (preset.child) {
        given.emplace("babyid", json::getString(*preset.child, "BabyId"));
        given.emplace("babyName", json::getString(*preset.child, "BabyName"));
    }
    std::string tags;
    // The comma goes in only once there is text before it, so names "a" and "b" give "a,b".
    for (const auto& t : preset.selectTags) tags += (tags.empty() ? "" : ",") + json::getString(t, "TagName");
    if (!tags.empty()) given.emplace("tags", tags);
    return ui::NavigationController::withRoot(
        std::make_shared<RouteScreen>("TimeLineSendViewController", given));
}

std::shared_ptr<ui::NavigationController> makeHeightWeightComposer(const std::optional<json::Value>& child) {
    ui::RouteParameters given;
    if (child) {
        given.emplace("type", "1");
        given.emplace("babyid", json::getString(*child, "BabyId"));
        given.emplace("babyName", json::getString(*child, "BabyName"));
    }
    return ui::NavigationController::withRoot(
        std::make_shared<RouteScreen>("RecordSendViewController", given));
}

}  // namespace babyhome

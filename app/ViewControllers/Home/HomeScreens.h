// The screens the home tab opens that belong to other parts of the app, made in one
// place: the add-child form, the screen for a member without a child and the
// invitation hub (a screen naming it until the hub is part of the app).
#pragma once

#include <cstdint>

#include "ui/ViewController.h"

namespace homeScreens {

[[nodiscard]] ui::ViewControllerPtr makeAddBaby(std::int64_t type);
[[nodiscard]] ui::ViewControllerPtr makeNoChild();
[[nodiscard]] ui::ViewControllerPtr makeInvitationFamily();

}  // namespace homeScreens

#include <optional>
#include <string>
#include <vector>

#include "json/Json.h"
#include "ui/NavigationController.h"

namespace homeScreens {

// What a composer is opened with from the home tab.
struct ComposerOpening {
    std::vector<json::Value> selectTags;                 // {"TagId", "TagName"}
    std::optional<json::Value> defaultSelectedBabyInfo;  // also appended to the chosen children
    std::vector<std::string> selectedAssets;             // photo-library identifiers
    std::optional<std::int64_t> type;                    // the growth composer's opener kind
};

// The record composer's and the height-and-weight composer's navigation controllers,
// set up with what they are opened with (screens naming them until the composers open
// this way themselves).
[[nodiscard]] std::shared_ptr<ui::NavigationController> makeRecordComposer(const ComposerOpening& opening);
[[nodiscard]] std::shared_ptr<ui::NavigationController> makeGrowthComposer(const ComposerOpening& opening);

}  // namespace homeScreens

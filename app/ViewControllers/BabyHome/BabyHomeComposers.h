// The composers a child's page opens for its record shortcuts, each preset with the child: the
// record composer (picked photos, the first-time tag) and the height-and-weight composer. Until
// the composers are part of the app, stand-ins named after them keep what they were given.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/Json.h"
#include "ui/NavigationController.h"

namespace babyhome {

struct ComposerPreset {
    std::int64_t subType = 1;                 // opened from a child's page
    std::vector<std::string> selectedAssets;  // picked library photos
    std::optional<json::Value> child;         // the child row, "BabyName" beside "Name"
    std::vector<json::Value> selectTags;      // {"TagId", "TagName"} with text values
};

// The child row the composers preset: the child's information with its "Name" under "BabyName".
[[nodiscard]] json::Value composerChildRow(const json::Value& babyInfo);
// The first-time tag: "TagId" "58", "TagName" "第一次".
[[nodiscard]] json::Value firstTimeTag();

[[nodiscard]] std::shared_ptr<ui::NavigationController> makeRecordComposer(const ComposerPreset& preset);
[[nodiscard]] std::shared_ptr<ui::NavigationController> makeHeightWeightComposer(
    const std::optional<json::Value>& child);

}  // namespace babyhome

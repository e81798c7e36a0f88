// Screens the record cells open that other parts of the app provide: the child's page on one
// record (the page in its detail mode) and the record composer in its edit mode. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Reusable/Feed.h"
#include "json/Json.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

namespace recordcells {

// The child's page in detail mode (type 1) on record `shareId`, with the list page's "babyid"
// when it has one, opened from `listPage`.
[[nodiscard]] ui::ViewControllerPtr makeDetailPage(std::int64_t shareId,
                                                   const std::optional<json::Value>& babyid,
                                                   const std::shared_ptr<ui::ViewController>& listPage);

// The navigation container of the record composer editing `feed` (type 5); none without a record.
[[nodiscard]] std::shared_ptr<ui::NavigationController> makeEditComposer(const std::shared_ptr<Feed>& feed);

}  // namespace recordcells

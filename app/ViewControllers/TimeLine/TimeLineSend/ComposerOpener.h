// The one way every screen opens the record composer: the "TimeLine" storyboard's
// navigation controller with its composer preset for the screen it comes from, presented
// modally (at once, or 0.3 s after a photo picker has returned). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Picker/AssetModel.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendTypes.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

class Feed;
class RecordSendViewController;
class TimeLineSendViewController;

namespace composer {

enum class ComposerEntry {
    HomeFirstRecord,      // home tab, "第一次": the first-time tag and the last chosen child
    HomePhotos,           // home tab, photos picked: the last chosen child
    BabyHomeFirstRecord,  // a child's page, first-time button: that child, subType 1
    BabyHomePhotos,       // a child's page, photos picked
    RemindPhotos,         // the reminder list, photos picked: the reminder's row
    TimeLinePhotos,       // the family timeline, photos picked: mode 4
    EditRecord,           // a record cell's "编辑": mode 5 with the record's feed entry
};

struct ComposerOpening {
    ComposerEntry entry = ComposerEntry::HomeFirstRecord;
    // The child page's row (its "Name" becomes "BabyName") or the reminder's row.
    std::optional<ChildRow> child;
    std::vector<PickerAsset> assets;
    std::shared_ptr<Feed> feed;  // EditRecord: the entry whose record is edited
};

// The first-time tag the first-time entries preset.
[[nodiscard]] TagEntry firstTimeTag();

// The child the member last recorded for, as the composers preset it; none when there is none
// or when the remembered row names no child (no "BabyId", or an empty one).
[[nodiscard]] std::optional<ChildRow> lastChosenChild();

// The navigation controller with the composer on top, preset for `opening`; none when the
// storyboard cannot make it, or for an edit without a record.
[[nodiscard]] std::shared_ptr<ui::NavigationController> makeComposer(const ComposerOpening& opening);
// The composer inside what makeComposer made.
[[nodiscard]] std::shared_ptr<TimeLineSendViewController> composerIn(
    const ui::NavigationController& navigation);

// Makes the composer and presents it, animated, on `presenter`: at once for the first-time
// and edit entries, 0.3 s later for photos (the presenter held weakly until then).
std::shared_ptr<ui::NavigationController> openComposer(const std::shared_ptr<ui::ViewController>& presenter,
                                                       const ComposerOpening& opening);

// The height-and-weight composer: the "TimeLine" storyboard's "RecordSend" navigation
// controller and the page on top of it; both empty when the storyboard cannot make them.
struct GrowthComposer {
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<RecordSendViewController> page;
};
[[nodiscard]] GrowthComposer makeGrowthComposer();
// Its navigation controller with `children` chosen and the composer's `type` set; none when it
// cannot be made.
[[nodiscard]] std::shared_ptr<ui::NavigationController> makeGrowthComposerFor(std::vector<ChildRow> children,
                                                                              std::int64_t type);

}  // namespace composer

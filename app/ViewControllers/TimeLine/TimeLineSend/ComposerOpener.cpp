/*
 * Builds a composer from the "TimeLine" storyboard, presets it for the screen that asked, and
 * presents it. openComposer calls makeComposer, which finds the page through composerIn and fills
 * its public fields before anything is shown. A storyboard that cannot be loaded, or a controller
 * of an unexpected class, ends in a null result, so callers must check for it. The
 * height-and-weight composer goes through makeGrowthComposer and is left to the caller to present.
 */
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"

#include "AppDelegate.h"
#include "Reusable/Feed.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "foundation/Dispatch.h"
#include "foundation/Text.h"
#include "log/Log.h"
#include "ui/Storyboard.h"

namespace composer {
namespace {

constexpr double kAfterPickerDelay = 0.3;

// Decides two things for an entry: whether the picked assets are handed over, and whether
// presentation waits for kAfterPickerDelay. A new photo entry must be added here, or its photos
// are dropped.
bool presentsAfterPicker(ComposerEntry entry) {
    switch (entry) {
        case ComposerEntry::HomePhotos:
        case ComposerEntry::BabyHomePhotos:
        case ComposerEntry::RemindPhotos:
        case ComposerEntry::TimeLinePhotos:
            return true;
        default:
            return false;
    }
}

// The child page's row as a child row: its "Name" is the name shown.
ChildRow babyPageRow(ChildRow row) {
    // "Name" wins over a "BabyName" already in the row. Without a "Name", the old "BabyName" is
    // erased, so the composer gets no name that the child page did not show.
    auto name = row.find("Name");
    if (name != row.end()) {
        row["BabyName"] = name->second;
    } else {
        row.erase("BabyName");
    }
    return row;
}

void presetLastChild(TimeLineSendViewController& composer) {
    auto last = lastChosenChild();
    if (!last) return;
    // The child is both the default and the first selected one; with no usable last child, both
    // fields keep their initial values.
    composer.defaultSelectedBabyInfo = *last;
    composer.selectBabys.push_back(*last);
}

}  // namespace

std::optional<ChildRow> lastChosenChild() {
    auto delegate = AppDelegate::shared();
    if (!delegate || !delegate->lastSelectedBabyInfo) return std::nullopt;
    const ChildRow& row = *delegate->lastSelectedBabyInfo;
    // A member who never posted has a last child without an id (the member information names
    // none): that row names no child, and a record saved for it would belong to nobody.
    auto id = row.find("BabyId");
    if (id == row.end()) return std::nullopt;
    // A text id must hold something besides white space, so "  " names no child while "12" does. A
    // numeric id is accepted as it is, and null or another JSON type is refused.
    const bool named = (id->second.is_string() &&
                        !fnd::text::trimmingWhitespaceAndNewlines(id->second.get<std::string>()).empty()) ||
                       id->second.is_number();
    if (!named) return std::nullopt;
    return row;
}

TagEntry firstTimeTag() {
    return {{"TagId", json::Value("58")}, {"TagName", json::Value("第一次")}};
}

std::shared_ptr<TimeLineSendViewController> composerIn(const ui::NavigationController& navigation) {
    const auto& stack = navigation.viewControllers();
    // The composer is the root of the stack, so the front is taken, not the page on top. An empty
    // stack or a root of another class gives null.
    return stack.empty() ? nullptr : std::dynamic_pointer_cast<TimeLineSendViewController>(stack.front());
}

std::shared_ptr<ui::NavigationController> makeComposer(const ComposerOpening& opening) {
    // Checked before the storyboard is touched, since the edit mode takes both the entry and its
    // record for granted.
    if (opening.entry == ComposerEntry::EditRecord && (!opening.feed || !opening.feed->share())) {
        VLOG_ERROR("an edit was asked for without a record; the composer stays closed");
        return nullptr;
    }
    // Registration has to come before the lookup by name below.
    registerTimeLineSendStoryboards();
    auto board = ui::Storyboard::named("TimeLine");
    if (!board.ok()) return nullptr;
    auto made = board.value()->instantiateInitialViewController();
    if (!made.ok()) return nullptr;
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(made.value());
    if (!navigation) return nullptr;
    auto composer = composerIn(*navigation);
    if (!composer) return nullptr;

    // Presets go in before the navigation controller is returned, while the composer is not yet on
    // screen. Fields that a case does not name keep the composer's own defaults; the family
    // timeline and the edit, for example, choose no child.
    switch (opening.entry) {
        case ComposerEntry::HomeFirstRecord:
            composer->selectTags = {firstTimeTag()};
            presetLastChild(*composer);
            break;
        case ComposerEntry::HomePhotos:
            presetLastChild(*composer);
            break;
        case ComposerEntry::BabyHomeFirstRecord:
        case ComposerEntry::BabyHomePhotos:
            composer->subType = 1;
            if (opening.entry == ComposerEntry::BabyHomeFirstRecord) composer->selectTags = {firstTimeTag()};
            if (opening.child) {
                // The converted row serves as selection and default alike, so both carry the same
                // "BabyName".
                auto row = babyPageRow(*opening.child);
                composer->selectBabys.push_back(row);
                composer->defaultSelectedBabyInfo = row;
            }
            break;
        case ComposerEntry::RemindPhotos:
            // The reminder's row is used unchanged, without the "Name" conversion, and sets no
            // default child.
            if (opening.child) composer->selectBabys.push_back(*opening.child);
            break;
        case ComposerEntry::TimeLinePhotos:
            composer->type = kComposerFamilyCircle;
            break;
        case ComposerEntry::EditRecord:
            composer->type = kComposerEdit;
            composer->feed = opening.feed;
            break;
    }
    // Assets passed with a first-time or edit entry are ignored.
    if (presentsAfterPicker(opening.entry)) composer->selectedAssets = opening.assets;
    return navigation;
}

std::shared_ptr<ui::NavigationController> openComposer(const std::shared_ptr<ui::ViewController>& presenter,
                                                       const ComposerOpening& opening) {
    if (!presenter) return nullptr;
    auto navigation = makeComposer(opening);
    if (!navigation) return nullptr;
    if (!presentsAfterPicker(opening.entry)) {
        presenter->present(navigation, true);
        return navigation;
    }
    std::weak_ptr<ui::ViewController> weak = presenter;
    // The closure owns the navigation controller, which nothing else may hold during the 0.3 s,
    // but not the presenter. If the presenter is gone by then, nothing is presented, although the
    // caller has already received the controller.
    dispatch::main().after(kAfterPickerDelay, [weak, navigation] {
        if (auto screen = weak.lock()) screen->present(navigation, true);
    });
    return navigation;
}

GrowthComposer makeGrowthComposer() {
    registerTimeLineSendStoryboards();
    auto board = ui::Storyboard::named("TimeLine");
    // A failed board lookup is carried on as a failed result, so one check below covers both the
    // storyboard and the controller.
    auto made = board.ok() ? board.value()->instantiateViewController("RecordSend")
                           : fnd::Result<ui::ViewControllerPtr>(board.error());
    auto navigation = made.ok() ? std::dynamic_pointer_cast<ui::NavigationController>(made.value()) : nullptr;
    auto page =
        navigation && !navigation->viewControllers().empty()
            ? std::dynamic_pointer_cast<RecordSendViewController>(navigation->viewControllers().front())
            : nullptr;
    // Either both members are set or neither is, which lets callers test the page alone.
    if (!page) return {};
    return {std::move(navigation), std::move(page)};
}

std::shared_ptr<ui::NavigationController> makeGrowthComposerFor(std::vector<ChildRow> children,
                                                                std::int64_t type) {
    auto growth = makeGrowthComposer();
    if (!growth.page) return nullptr;
    growth.page->selectBabys = std::move(children);
    growth.page->type = type;
    return growth.navigation;
}

}  // namespace composer

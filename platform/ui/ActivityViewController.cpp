/*
 * Builds a dimmed view with a card at the bottom holding a title and a Cancel button, and logs the
 * offered items when the sheet is about to appear. The log is one list shared by all controllers.
 * history() returns a reference to that list, so a caller also sees later sheets and resets
 * through it.
 */
#include "ui/ActivityViewController.h"

#include "foundation/Testing.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace ui {

namespace {

std::vector<std::vector<ShareItem>>& records() {
    static std::vector<std::vector<ShareItem>> list;
    static bool registered = [] {
        fnd::registerTestingReset("ui.ActivityViewController", [] { records().clear(); });
        return true;
    }();
    (void)registered;
    return list;
}

}  // namespace

void ActivityViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
    auto root = view();
    root->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    const auto size = root->bounds().size;
    // With a root of 320 by 480 this is (8, 352, 304, 120), which leaves 8 points at the sides and
    // the bottom.
    auto sheet = ui::make<View>(Rect{8, size.height - 128, size.width - 16, 120});
    sheet->setBackgroundColor(gfx::Color::white());
    sheet->layer().cornerRadius = 12;
    auto title = ui::make<Label>(Rect{0, 16, size.width - 16, 24});
    title->setText("Share");
    title->setTextAlignment(gfx::TextAlignment::Center);
    auto cancel = ui::make<Button>(Rect{0, 64, size.width - 16, 44});
    cancel->setTitle("Cancel");
    cancel->setTitleColor(gfx::Color::rgba(0, 0.48, 1));
    cancel->setAccessibilityIdentifier("share.cancel");
    // The handler lives in a button inside this controller's own view, so a strong pointer here
    // would keep the controller alive in a cycle.
    std::weak_ptr<ActivityViewController> weak = weakFrom(this);
    cancel->addTarget(
        weak,
        [weak](Control&) {
            if (auto self = weak.lock()) self->dismiss(true);
        },
        ControlEvent::TouchUpInside);
    sheet->addSubview(title);
    sheet->addSubview(cancel);
    root->addSubview(sheet);
}

void ActivityViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // A sheet that appears again is not logged twice. Resetting the history leaves this flag set.
    if (!recorded_) {
        recorded_ = true;
        records().push_back(items_);
    }
}

const std::vector<std::vector<ShareItem>>& ActivityViewController::history() {
    return records();
}

void ActivityViewController::resetHistoryForTesting() {
    records().clear();
}

}  // namespace ui

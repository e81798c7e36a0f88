/*
 * Lays out an alert or action sheet from its actions, logs it when it first appears, and carries
 * out the chosen action. Button taps and the back key both end in chooseAction(), which looks the
 * action up by title, marks the log entry, dismisses and then calls the handler. Actions have to
 * be added before the view loads, because loadView() makes the buttons from the list as it stands
 * then. The log is shared by all alerts, and each alert remembers its own entry's number in
 * recordIndex_.
 */
#include "ui/AlertController.h"

#include "foundation/RecordLog.h"
#include "foundation/Testing.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace ui {
namespace {

fnd::RecordLog<AlertRecord>& records() {
    // The log is allocated once and never deleted, so it outlives static destruction; the same
    // first call registers its reset.
    static auto* r = [] {
        auto* created = new fnd::RecordLog<AlertRecord>;
        fnd::registerTestingReset("ui.AlertController", [] { AlertController::resetHistoryForTesting(); });
        return created;
    }();
    return *r;
}

}  // namespace

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertStyle style)
    : title_(std::move(title)), message_(std::move(message)), style_(style) {
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
}

std::shared_ptr<AlertController> AlertController::make(std::optional<std::string> title,
                                                       std::optional<std::string> message, AlertStyle style) {
    // chooseAction() calls shared_from_this() and the buttons hold weak pointers, so an alert
    // needs a shared owner.
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::addAction(AlertAction action) {
    actions_.push_back(std::move(action));
}

void AlertController::loadView() {
    // A dimmed full-screen view that takes every touch, with cards of labels and buttons:
    // an alert's card in the middle; an action sheet's at the bottom, its cancel action in a
    // card of its own below the others.
    auto root = ui::make<View>(Screen::main().bounds);
    root->setBackgroundColor(Color::black().withAlpha(0.4));
    const bool sheet = style_ == AlertStyle::ActionSheet;
    const double w = sheet ? root->bounds().width() - 16 : 270;
    // On a screen 320 wide, a sheet is 304 wide at x = 8 and an alert 270 wide at x = 25.
    const double x = (root->bounds().width() - w) / 2;

    auto makeCard = [&] {
        // The height stays 0 until the contents are stacked and the final frame is set below.
        auto card = ui::make<View>(Rect(x, 0, w, 0));
        card->setBackgroundColor(Color::white());
        card->layer().cornerRadius = 13;
        return card;
    };
    // Every action reads at 17 points, the cancel action in bold; an alert with
    // exactly two actions puts them side by side, as the platform does.
    const bool sideBySide = !sheet && actions_.size() == 2;
    // Adds one button at height y of the card and returns its height, so that the caller can move
    // y down. Without a width the button spans the card.
    auto addButton = [&](View& card, const AlertAction& action, double y, double left = 0,
                         std::optional<double> width = std::nullopt) {
        auto b = ui::make<Button>(Rect(left, y, width.value_or(w), sheet ? 57 : 44), ButtonType::System);
        b->setTitle(action.title);
        b->setEnabled(action.enabled);
        if (action.style == AlertActionStyle::Destructive) b->setTitleColor(Color::fromHex("FF3B30"));
        b->titleLabel()->setFont(action.style == AlertActionStyle::Cancel ? gfx::Font::boldSystemFont(17)
                                                                          : gfx::Font::systemFont(17));
        b->setAccessibilityIdentifier("alert.action." + action.title);
        b->addAction(
            [weak = weakFrom(this), title = action.title](Control&) {
                if (auto self = weak.lock()) (void)self->chooseAction(title);
            },
            ControlEvent::TouchUpInside);
        card.addSubview(b);
        return b->frame().height();
    };

    auto card = makeCard();
    // A card without text starts its buttons at the very top. With a title 20 high and no message,
    // y runs 20, 48, then 60, so the buttons begin 20 below the text.
    double y = (title_ || message_) ? 20 : 0;
    bool first = true;
    for (const auto& text : {title_, message_}) {
        if (!text) continue;
        auto l = ui::make<Label>(Rect(16, y, w - 32, 0));
        l->setText(*text);
        l->setNumberOfLines(0);
        l->setTextAlignment(gfx::TextAlignment::Center);
        // Only a title is bold. A message without a title also comes first, hence the check of
        // title_.
        if (first && title_)
            l->setFont(gfx::Font::boldSystemFont(sheet ? 13 : 17));
        else
            l->setFont(gfx::Font::systemFont(13));
        if (sheet) l->setTextColor(Color::fromHex("8F8F8F"));
        first = false;
        // Measured after the text, font and line count are set, since the height depends on them.
        Size size = l->sizeThatFits({w - 32, 0});
        l->setFrame(Rect(16, y, w - 32, size.height));
        y += size.height + 8;
        card->addSubview(l);
    }
    if (title_ || message_) y += 12;
    const AlertAction* cancel = nullptr;
    if (sideBySide) {
        // Both halves share one row, so the first button's height is ignored and only the second
        // moves y.
        addButton(*card, actions_[0], y, 0, w / 2);
        y += addButton(*card, actions_[1], y, w / 2, w / 2);
    }
    for (const auto& action : actions_) {
        if (sideBySide) break;
        // Only the first cancel action of a sheet gets its own card; a further one stays in the
        // main card in list order.
        if (sheet && action.style == AlertActionStyle::Cancel && !cancel) {
            cancel = &action;
            continue;
        }
        y += addButton(*card, action, y);
    }
    if (sheet) {
        // Stacked from the bottom up. On a screen 480 high, bottom is 472; a cancel button 57 high
        // puts its card at 415, and the main card then ends at 407, leaving a gap of 8.
        double bottom = root->bounds().height() - 8;
        if (cancel) {
            auto cancelCard = makeCard();
            const double h = addButton(*cancelCard, *cancel, 0);
            cancelCard->setFrame(Rect(x, bottom - h, w, h));
            bottom -= h + 8;
            root->addSubview(cancelCard);
        }
        card->setFrame(Rect(x, bottom - y, w, y));
        root->insertSubview(card, 0);
    } else {
        card->setFrame(Rect(x, (root->bounds().height() - y) / 2, w, y));
        root->addSubview(card);
    }
    setView(root);
}

void AlertController::viewWillAppear(bool) {
    // The entry is made at the first appearance only. It copies the titles, so later changes to
    // the actions do not alter it.
    if (recordIndex_) return;
    AlertRecord r{title_.value_or(""), message_.value_or(""), style_, {}, std::nullopt};
    for (const auto& a : actions_) r.actionTitles.push_back(a.title);
    recordIndex_ = records().append(std::move(r));
}

// The first action with this title decides, even if it is disabled. An unknown title gives error
// code 1, a disabled one code 2.
fnd::Status AlertController::chooseAction(const std::string& title) {
    for (const auto& a : actions_) {
        if (a.title != title) continue;
        if (!a.enabled) return fnd::makeError("ui.alert", 2, "action \"" + title + "\" is disabled");
        // Dismissing may drop the last other owner, so this keeps the alert alive until the
        // handler returns. The copy below likewise keeps the handler valid if the list of actions
        // changes meanwhile.
        auto self = shared_from_this();
        AlertAction chosen = a;
        // The entry may be gone after a reset, so a failed lookup is passed over and the choice
        // still goes ahead.
        if (auto* r = recordIndex_ ? records().find(*recordIndex_) : nullptr) r->chosenAction = title;
        dismiss(false);
        if (chosen.handler) chosen.handler(chosen);
        return {};
    }
    return fnd::makeError("ui.alert", 1, "no action titled \"" + title + "\"");
}

bool AlertController::handleBack() {
    for (const auto& a : actions_) {
        if (a.style == AlertActionStyle::Cancel && a.enabled) {
            const std::string title = a.title;  // choosing it may end this alert's actions
            return chooseAction(title).ok();
        }
    }
    return false;
}

const std::vector<AlertRecord>& AlertController::history() {
    return records().records();
}
void AlertController::resetHistoryForTesting() {
    records().clear();
}

}  // namespace ui

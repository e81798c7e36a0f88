#include "ui/AlertController.h"

#include "foundation/Testing.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace ui {
namespace {

std::vector<AlertRecord>& records() {
    static auto* r = [] {
        auto* created = new std::vector<AlertRecord>;
        fnd::registerTestingReset("ui.AlertController", [] { AlertController::resetHistoryForTesting(); });
        return created;
    }();
    return *r;
}

}  // namespace

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertStyle style)
    : title_(std::move(title)), message_(std::move(message)), style_(style) {
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
}

std::shared_ptr<AlertController> AlertController::make(std::optional<std::string> title,
                                                       std::optional<std::string> message, AlertStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

void AlertController::addAction(AlertAction action) { actions_.push_back(std::move(action)); }

void AlertController::loadView() {
    // A dimmed full-screen view that takes every touch, with a card of labels and buttons.
    auto root = std::make_shared<View>(Screen::main().bounds);
    root->setBackgroundColor(Color::black().withAlpha(0.4));
    double w = 270, y = 20;
    auto card = std::make_shared<View>(Rect((root->bounds().width() - w) / 2, 0, w, 0));
    card->setBackgroundColor(Color::white());
    card->layer().cornerRadius = 13;
    for (const auto& text : {title_, message_}) {
        if (!text) continue;
        auto l = std::make_shared<Label>(Rect(16, y, w - 32, 0));
        l->setText(*text);
        l->setNumberOfLines(0);
        l->setTextAlignment(gfx::TextAlignment::Center);
        Size s = l->sizeThatFits({w - 32, 0});
        l->setFrame(Rect(16, y, w - 32, s.height));
        y += s.height + 8;
        card->addSubview(l);
    }
    y += 12;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        auto b = std::make_shared<Button>(Rect(0, y, w, 44), ButtonType::System);
        b->setTitle(actions_[i].title);
        b->setEnabled(actions_[i].enabled);
        b->setAccessibilityIdentifier("alert.action." + actions_[i].title);
        b->addAction([weak = weak_from_this(), title = actions_[i].title](Control&) {
            if (auto self = std::static_pointer_cast<AlertController>(weak.lock())) (void)self->chooseAction(title);
        }, ControlEvent::TouchUpInside);
        card->addSubview(b);
        y += 44;
    }
    card->setFrame(Rect(card->frame().origin.x, (root->bounds().height() - y) / 2, w, y));
    root->addSubview(card);
    setView(root);
}

void AlertController::viewWillAppear(bool) {
    if (recordIndex_) return;
    AlertRecord r{title_.value_or(""), message_.value_or(""), style_, {}, std::nullopt};
    for (const auto& a : actions_) r.actionTitles.push_back(a.title);
    records().push_back(std::move(r));
    recordIndex_ = records().size() - 1;
}

fnd::Status AlertController::chooseAction(const std::string& title) {
    for (const auto& a : actions_) {
        if (a.title != title) continue;
        if (!a.enabled) return fnd::makeError("ui.alert", 2, "action \"" + title + "\" is disabled");
        auto self = shared_from_this();
        AlertAction chosen = a;
        if (recordIndex_ && *recordIndex_ < records().size()) records()[*recordIndex_].chosenAction = title;
        dismiss(false);
        if (chosen.handler) chosen.handler(chosen);
        return {};
    }
    return fnd::makeError("ui.alert", 1, "no action titled \"" + title + "\"");
}

const std::vector<AlertRecord>& AlertController::history() { return records(); }
void AlertController::resetHistoryForTesting() { records().clear(); }

}  // namespace ui

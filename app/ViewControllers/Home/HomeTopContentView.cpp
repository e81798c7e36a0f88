/*
 * Lays out the card's labels and praise button, fills them, and turns a praise tap into one
 * request to the delegate. The nib factory calls buildViews before handing the card out; a fill
 * skips views that were not built. Fills and status changes both draw the button through showLike
 * and raise the change counter. A tap plays the burst first, and its completion sets the in-flight
 * mark, which nothing here clears.
 */
#include "ViewControllers/Home/HomeTopContentView.h"

#include "ViewControllers/Home/HomeRules.h"
#include "ViewControllers/Home/PraiseBurst.h"
#include "ui/Nib.h"
#include "ui/Screen.h"

namespace {

std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, double size) {
    auto label = ui::make<ui::Label>(frame);
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(ui::Color::white());
    return label;
}

}  // namespace

void HomeTopContentView::buildViews(double width) {
    setFrame({0, 0, width, kHeight});
    shadowImageView_ = ui::make<ui::ImageView>(ui::Rect{0, 0, width, kHeight});
    ageWithHeightAndWeight_ = makeLabel({15, 22, width - 80, 20}, 15);
    ageWithHeightAndWeight_->setAccessibilityIdentifier("home.card.age");
    recordLabel_ = makeLabel({15, 52, 90, 18}, 13);
    recordLabel_->setAccessibilityIdentifier("home.card.record");
    happinessValueLabel_ = makeLabel({110, 52, 80, 18}, 13);
    happinessValueLabel_->setAccessibilityIdentifier("home.card.happiness");
    rankingLabel_ = makeLabel({195, 52, 90, 18}, 13);
    rankingLabel_->setAccessibilityIdentifier("home.card.rank");
    zanButton_ = ui::make<ui::Button>(ui::Rect{width - 55, 26, 40, 40});
    zanButton_->setAccessibilityIdentifier("home.card.praise");
    for (const auto& v :
         std::vector<std::shared_ptr<ui::View>>{shadowImageView_, ageWithHeightAndWeight_, recordLabel_,
                                                happinessValueLabel_, rankingLabel_, zanButton_})
        addSubview(v);
    zanButton_->addTarget(this, &HomeTopContentView::zanButtonAction, ui::ControlEvent::TouchUpInside);
}

void HomeTopContentView::awakeFromNib() {
    ui::View::awakeFromNib();
    if (zanButton_) zanButton_->setUserInteractionEnabled(true);
    if (shadowImageView_) {
        if (auto shadow = gfx::Image::named("down_shadow"))
            shadowImageView_->setImage(shadow->resizable({40, 0, 0, 0}));
        shadowImageView_->setUserInteractionEnabled(true);
    }
}

void HomeTopContentView::initViewWithData(const std::string& data, const std::string& hegihtAndWeight,
                                          const std::string& record, const std::string& happinessValue,
                                          const std::string& ranking,
                                          const std::optional<std::string>& zanStatus) {
    ++changes_;
    zanStatus_ = zanStatus;
    if (ageWithHeightAndWeight_) {
        ageWithHeightAndWeight_->setText(home::ageLine(data, hegihtAndWeight));
        ageWithHeightAndWeight_->setAdjustsFontSizeToFitWidth(true);
    }
    // With no status, or one other than "1" and "0", the button keeps the picture it had.
    if (zanStatus) {
        if (*zanStatus == "1") showLike("like04");
        if (*zanStatus == "0") showLike("like03");
    }
    if (recordLabel_) recordLabel_->setText(record);
    if (happinessValueLabel_) happinessValueLabel_->setText(happinessValue);
    if (rankingLabel_) rankingLabel_->setText(ranking);
}

void HomeTopContentView::changeStatus(const std::string& status) {
    ++changes_;
    zanStatus_ = status;
    // Unlike a fill, this draws like03 for anything but "1".
    showLike(status == "1" ? "like04" : "like03");
}

void HomeTopContentView::showLike(std::string_view image) {
    // Returning before shownLike_ is set when the button is missing means a later call, once it
    // exists, still draws.
    if (!zanButton_ || shownLike_ == image) return;
    shownLike_ = image;
    zanButton_->setBackgroundImage(gfx::Image::named(image));
}

void HomeTopContentView::zanButtonAction(ui::Control& /*sender*/) {
    if (!delegate() || !zanButton_) return;
    auto keep = shared_from_this();
    std::weak_ptr<HomeTopContentView> weak = std::static_pointer_cast<HomeTopContentView>(shared_from_this());
    // The mark is tested when the burst ends, not at the tap: two quick taps may both play, but
    // the second completion finds the mark set and stops. The delegate is fetched again because it
    // may have gone during the animation.
    playPraiseBurst(*zanButton_, 33, zanStatus_ == "1" ? "like04" : "like03", kPraiseAnimation, [weak] {
        auto self = weak.lock();
        if (!self || self->isInZanRequest_) return;
        auto d = self->delegate();
        if (!d) return;
        // Set before the call, so that a delegate which gives up at once can clear it and not have
        // it set again afterwards.
        self->isInZanRequest_ = true;
        d->zanButtonAction();
    });
}

void registerHomeTopContentViewNib() {
    ui::Nib::registerNib(kHomeTopContentViewNib,
                         [](ui::NibBuilder&) -> std::vector<std::shared_ptr<ui::View>> {
                             auto card = ui::make<HomeTopContentView>();
                             // A card has no subviews until this runs, and its width is fixed here
                             // from the main screen.
                             card->buildViews(ui::Screen::main().bounds.size.width);
                             return {card};
                         });
}

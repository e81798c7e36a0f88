/*
 * Keeps the one floating play button, built on first use and shared by the screens. plusButton
 * carries the cover roundImg and the state picture playImg, so spinning its layer turns all three
 * together. Taps on either the button or the cover reach playBtnClick, which runs whatever action
 * is in qCenterButtonClick. Sizes come from the start picture through fitToPicture, which setUp,
 * layout and reset all call.
 */
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"

#include <cmath>
#include <numbers>

#include "Reusable/Constants.h"
#include "foundation/Testing.h"
#include "ui/GestureRecognizer.h"
#include "ui/Make.h"

namespace {

std::shared_ptr<StoryPlayButton>& holder() {
    // Created on first use and never deleted, so it works during static initialisation and stays
    // valid while other statics are destroyed.
    static auto* instance = new std::shared_ptr<StoryPlayButton>();
    return *instance;
}

// Only the initialiser's side effect counts: it registers the reset while statics are initialised.
[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.StoryPlayButton", [] { StoryPlayButton::resetForTesting(); });
    return true;
}();

}  // namespace

StoryPlayButton& StoryPlayButton::sharedInstance() {
    auto& button = holder();
    if (!button) button = ui::make<StoryPlayButton>(ui::Rect{});
    return *button;
}

// Taken out of its superview first, because the window holds a reference too. References from
// sharedInstance must not be used afterwards; the next call makes a new button.
void StoryPlayButton::resetForTesting() {
    if (auto& button = holder()) button->removeFromSuperview();
    holder().reset();
}

StoryPlayButton::StoryPlayButton(ui::Rect frame) : ui::View(frame) {}

void StoryPlayButton::setUp() {
    ui::View::setUp();
    setAccessibilityIdentifier("storyButton");
    plusButton = ui::make<ui::Button>();
    plusButton->setBackgroundImage(gfx::Image::named(kSuspensionStartImage));
    plusButton->addTarget(this, &StoryPlayButton::playBtnClick, ui::ControlEvent::TouchUpInside);
    setBackgroundColor(gfx::Color::white(1));
    layer().cornerRadius = frame().size.width / 2;
    setClipsToBounds(true);
    roundImg = ui::make<ui::ImageView>(ui::Rect{});
    roundImg->setClipsToBounds(true);
    roundImg->setContentMode(ui::ContentMode::ScaleAspectFill);
    // The cover lies on top of plusButton and takes touches itself, so it needs its own recogniser
    // leading to the same method.
    roundImg->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addTarget(this, &StoryPlayButton::playBtnClick);
    ui::addGestureRecognizer(*roundImg, tap);
    playImg = ui::make<ui::ImageView>(ui::Rect{});
    plusButton->addSubview(roundImg);
    plusButton->addSubview(playImg);
    addSubview(plusButton);
    fitToPicture();
}

void StoryPlayButton::fitToPicture() {
    // The shared button is often made before the app's pictures are installed, so its size is
    // taken again from the start picture whenever it is laid out, reset or shown.
    auto start = gfx::Image::named(kSuspensionStartImage);
    // Without the picture all sizes stay as they are until a later call finds it.
    if (!start) return;
    // Made without its picture, the start look gets it now, unless a cover has replaced it.
    if (!isPlay && !roundImg->image() && !plusButton->backgroundImageForState(ui::ControlState::Normal))
        plusButton->setBackgroundImage(start);
    const auto size = start->size();
    // Changing the frame only on a difference ends the cycle with layoutSubviews: the pass
    // requested below finds equal sizes and asks for no other.
    if (plusButton->frame().size != size) {
        plusButton->setFrame({{0, 0}, size});
        setNeedsLayout();  // centred again by the next layout pass
    }
    if (roundImg->frame().size != size || roundImg->frame().origin != ui::Point{})
        roundImg->setFrame({{0, 0}, size});
    roundImg->layer().cornerRadius = size.width / 2;
    plusButton->layer().cornerRadius = size.width / 2;
}

void StoryPlayButton::playBtnClick() {
    // No action is installed until setSuspensionBtn or another caller sets one; a tap before that
    // does nothing.
    if (!qCenterButtonClick) return;
    // The action may replace itself; run a copy.
    auto action = qCenterButtonClick;
    action();
}

void StoryPlayButton::layoutSubviews() {
    ui::View::layoutSubviews();
    fitToPicture();
    const auto w = bounds().size.width;
    const auto h = bounds().size.height;
    // Raised by 17 from the middle: in the 62 by 96 frame set by setSuspensionBtn the centre is
    // (31, 31), level with the rounded top.
    plusButton->setCenter({w / 2, h / 2 - 17});
    plusButton->setClipsToBounds(true);
    playImg->setCenter({w / 2 - 15, h / 2 - 33});
    auto frame = playImg->frame();
    frame.size = {20, 20};
    playImg->setFrame(frame);
    plusButton->setContentMode(ui::ContentMode::ScaleAspectFill);
}

// One full turn takes 15 seconds, or 24 degrees a second, and the repeat count is so large that in
// practice only stopRotation ends it. The key is how stopRotation and isRotating find the
// animation.
void StoryPlayButton::transImage() {
    ui::LayerAnimation rotation;
    rotation.keyPath = "transform.rotation.z";
    rotation.fromValue = 0.0;
    rotation.toValue = 2 * std::numbers::pi;
    rotation.duration = 15.0;
    rotation.repeatCount = 9.223372036854776e18;
    plusButton->layer().addAnimation(std::move(rotation), transImageAnimationKey);
}

void StoryPlayButton::stopRotation() {
    plusButton->layer().removeAnimation(transImageAnimationKey);
}

bool StoryPlayButton::isRotating() const {
    return plusButton->layer().animationForKey(transImageAnimationKey) != nullptr;
}

// Returns the look to the start state, but keeps the tap action and every flag other than isPlay.
void StoryPlayButton::reset() {
    plusButton->setImage(nullptr);
    roundImg->setImage(nullptr);
    playImg->setImage(nullptr);
    isPlay = false;
    // If the picture is not available yet, fitToPicture can supply it later, because isPlay is
    // false and the cover is empty by then.
    plusButton->setBackgroundImage(gfx::Image::named(kSuspensionStartImage));
    stopRotation();
    fitToPicture();
}

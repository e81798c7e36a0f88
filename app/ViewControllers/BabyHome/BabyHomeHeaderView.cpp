/*
 * Builds the header's view tree in code, registers it as a nib, and places every part by hand from
 * the current width and a few named constraint values. Scrolling writes the pull offset into those
 * constraints and into the frame, then asks for a new layout, so `layoutSubviews` is where
 * positions are decided. A tap on the cover opens the picker sheet with the header as delegate;
 * the crop that comes back is measured, encoded and uploaded, and the cover shows it only after
 * the server has accepted it.
 */
#include "ViewControllers/BabyHome/BabyHomeHeaderView.h"

#include <algorithm>

#include "Picker/ImageManager.h"
#include "Reusable/API.h"
#include "Reusable/Base/ToolUntil.h"
#include "ViewControllers/BabyHome/BabyHomeRules.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "log/Log.h"
#include "ui/Nib.h"
#include "ui/Screen.h"

namespace {

constexpr double kAvatar = 70;
constexpr double kShortcutHeight = 105;

std::shared_ptr<ui::Label> whiteLabel(double size) {
    auto label = ui::make<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(ui::Color::white());
    return label;
}

// A counts button on the strip at the cover's foot: white text, no picture.
std::shared_ptr<ui::Button> countButton(const char* id) {
    auto button = ui::make<ui::Button>();
    button->setAccessibilityIdentifier(id);
    button->titleLabel()->setFont(gfx::Font::systemFont(13));
    button->setTitleColor(ui::Color::white());
    return button;
}

// `shortcut` puts these tags on its two subviews and `layoutSubviews` finds them again by tag,
// since no outlets are kept for them.
constexpr int kShortcutTitleTag = 7401;
constexpr int kShortcutImageTag = 7402;

// A record shortcut under the header: picture above, title below (a label of its own, since a
// button sets its picture and title side by side).
std::shared_ptr<ui::Button> shortcut(const char* id, const char* image, const char* title) {
    auto button = ui::make<ui::Button>();
    button->setAccessibilityIdentifier(id);
    auto picture = ui::make<ui::ImageView>(ui::Rect(0, 0, 44, 44));
    picture->setImage(gfx::Image::named(image));
    picture->setTag(kShortcutImageTag);
    // The picture and the label take no touches, so a tap on either one reaches the button
    // beneath.
    picture->setUserInteractionEnabled(false);
    button->addSubview(picture);
    auto label = ui::make<ui::Label>();
    label->setText(title);
    label->setFont(gfx::Font::systemFont(13));
    label->setTextColor(ui::Color::fromHex("333333"));
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setTag(kShortcutTitleTag);
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    return button;
}

}  // namespace

struct BabyHomeHeaderNib {
    static std::vector<std::shared_ptr<ui::View>> header(ui::NibBuilder& nib) {
        // The 375-point width is just a starting size; `layoutSubviews` works from whatever width
        // the header has later.
        auto view = ui::make<BabyHomeHeaderView>(ui::Rect(0, 0, 375, babyhome::headerHeight(375)));
        auto cover = ui::make<ui::Button>();
        cover->setAccessibilityIdentifier("babyHome.cover");
        cover->setBackgroundImage(gfx::Image::named("babyHomeCover"));
        auto counts = ui::make<ui::View>();
        counts->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.3));
        auto record = countButton("babyHome.record");
        auto happy = countButton("babyHome.happy");
        auto rank = countButton("babyHome.rank");
        for (const auto& b : {record, happy, rank}) counts->addSubview(b);
        auto avatar = ui::make<ui::ImageView>();
        avatar->setImage(gfx::Image::named("header70x70"));
        // Half of the 70-point side, 35, makes the square a circle, and clipping to bounds keeps
        // the picture inside it.
        avatar->layer().cornerRadius = kAvatar / 2;
        avatar->layer().borderWidth = 2;
        avatar->layer().borderColor = ui::Color::white();
        avatar->setClipsToBounds(true);
        avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
        auto avatarBtn = ui::make<ui::Button>();
        avatarBtn->setAccessibilityIdentifier("babyHome.avatar");
        auto sex = ui::make<ui::ImageView>();
        sex->setImage(gfx::Image::named("girl02"));
        auto age = whiteLabel(16);
        age->setAccessibilityIdentifier("babyHome.age");
        auto descLabel = whiteLabel(13);
        descLabel->setHidden(true);
        auto desc = ui::make<ui::Button>();
        desc->setAccessibilityIdentifier("babyHome.desc");
        desc->titleLabel()->setFont(gfx::Font::systemFont(13));
        desc->setTitleColor(ui::Color::white());
        auto zan = ui::make<ui::Button>();
        zan->setAccessibilityIdentifier("babyHome.like");
        zan->setImage(gfx::Image::named("like03"));
        auto tip = ui::make<ui::Control>();
        tip->setAccessibilityIdentifier("babyHome.tip");
        tip->setBackgroundColor(ui::Color::fromHex("4a4a4a"));
        tip->layer().cornerRadius = 4;
        auto tipAvatar = ui::make<ui::ImageView>(ui::Rect(4, 4, 32, 32));
        tipAvatar->setImage(gfx::Image::named("header70x70"));
        tipAvatar->layer().cornerRadius = 16;
        tipAvatar->setClipsToBounds(true);
        auto tipLabel = whiteLabel(13);
        // Within the 180-point strip the label starts 6 points after the avatar's right edge (4 +
        // 32 = 36) and ends at 176, which leaves 4 points on the right.
        tipLabel->setFrame(ui::Rect(42, 0, 134, 40));
        tipLabel->setAccessibilityIdentifier("babyHome.tipLabel");
        tip->addSubview(tipAvatar);
        tip->addSubview(tipLabel);
        auto sendFeed = shortcut("babyHome.sendFeed", "babyHomePhoto", "记录照片");
        auto sendFirst = shortcut("babyHome.sendFirst", "babyHomeFirst", "第一次");
        auto sendRecord = shortcut("babyHome.sendRecord", "babyHomeGrow", "身高体重");
        auto hurry = shortcut("babyHome.remind", "babyHomeRemind", "提醒亲友");
        // The order is also the stacking order: the cover goes in first so that the rest lies
        // above it, and the avatar's button follows the avatar so that it receives the taps.
        for (const auto& v :
             std::vector<std::shared_ptr<ui::View>>{cover, counts, avatar, avatarBtn, sex, age, descLabel,
                                                    desc, zan, tip, sendFeed, sendFirst, sendRecord, hurry})
            view->addSubview(v);
        // The outlets are weak pointers. The view tree owns the parts, so each must have been
        // added to a parent before these locals go out of scope, or its outlet would turn null.
        view->coverBtn_ = cover;
        view->countsBar_ = counts;
        view->recordBtn_ = record;
        view->happyBtn_ = happy;
        view->rankBtn_ = rank;
        view->avaterImageView_ = avatar;
        view->avaterBtn_ = avatarBtn;
        view->sexIcon_ = sex;
        view->ageLabel_ = age;
        view->descLabel_ = descLabel;
        view->descBtn_ = desc;
        view->zanBtn_ = zan;
        view->tipBtn_ = tip;
        view->tipAvaterImageView_ = tipAvatar;
        view->tipLabel_ = tipLabel;
        view->sendFeedBtn_ = sendFeed;
        view->sendFirstBtn_ = sendFirst;
        view->sendRecordBtn_ = sendRecord;
        view->hurryUpBtn_ = hurry;
        // These constraints are plain named numbers that `layoutSubviews` reads; a changed value
        // shows at the next layout.
        view->setConstraintConstant("topConstraint", 15);
        view->setConstraintConstant("heightConstraint", 40);
        for (const char* c : {"coverTopConstraint", "coverLeftConstraint", "coverRightConstraint"})
            view->setConstraintConstant(c, 0);
        // The cover's tap is the one the header handles itself; the other buttons get no target
        // here.
        cover->addTarget(view.get(), &BabyHomeHeaderView::coverDidTap, ui::ControlEvent::TouchUpInside);
        (void)nib;
        return {view};
    }
};

void BabyHomeHeaderView::registerNib() {
    // The check makes repeated calls harmless: the nib is registered once.
    if (!ui::Nib::exists(kBabyHomeHeaderViewNib))
        ui::Nib::registerNib(kBabyHomeHeaderViewNib, &BabyHomeHeaderNib::header);
}

void BabyHomeHeaderView::awakeFromNib() {
    ui::View::awakeFromNib();
    // An uploaded cover is set as the button's image, not its background. Fill alignment and
    // `ScaleToFill` stretch that image over the whole button, whatever its proportions.
    if (auto cover = coverBtn()) {
        cover->imageView()->setContentMode(ui::ContentMode::ScaleToFill);
        cover->setContentHorizontalAlignment(ui::ContentAlignment::Fill);
        cover->setContentVerticalAlignment(ui::ContentAlignment::Fill);
    }
    if (auto age = ageLabel()) {
        age->setShadowColor(ui::Color::black());
        age->setShadowOffset({0.5, 0.5});
    }
    if (auto desc = descBtn()) {
        desc->titleLabel()->setShadowColor(ui::Color::black());
        desc->layer().shadowColor = ui::Color::black();
        desc->layer().shadowOffset = {0.5, 0.5};
    }
}

void BabyHomeHeaderView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double coverH = babyhome::coverHeight(w);
    const double t = coverTopConstraint(), l = coverLeftConstraint(), r = coverRightConstraint();
    // A pull moves the header up to the list's visible top (its origin follows the pull) and the
    // cover grows from there down to its resting foot; everything else keeps its place on the list.
    const double shift = -t;
    // With a width of 375 and a pull of y = -50, all three constraints are -50: the cover starts
    // at x = -50, is 475 wide and 50 taller. `foot` is then `coverH` + 50 inside a header moved up
    // by 50, so on the list it stays at `coverH`.
    if (auto cover = coverBtn()) cover->setFrame({l, 0, w - l - r, coverH - t});
    const double foot = coverH + shift;
    if (auto counts = countsBar_.lock()) {
        counts->setFrame({0, foot - 36, w, 36});
        const double third = w / 3;
        // These frames are in the strip's own coordinates, so they start at 0 and need no shift;
        // at 375 each button is 125 wide.
        if (auto b = recordBtn()) b->setFrame({0, 0, third, 36});
        if (auto b = happyBtn()) b->setFrame({third, 0, third, 36});
        if (auto b = rankBtn()) b->setFrame({2 * third, 0, third, 36});
    }
    // Measured up from the foot: the 36-point strip, a gap of 10, then the avatar. With a foot at
    // 200 the avatar runs from 84 to 154 and the strip starts at 164.
    const ui::Rect avatarFrame{15, foot - 36 - 10 - kAvatar, kAvatar, kAvatar};
    if (auto a = avaterImageView()) a->setFrame(avatarFrame);
    if (auto a = avaterBtn()) a->setFrame(avatarFrame);
    if (auto s = sexIcon()) s->setFrame({avatarFrame.maxX() - 16, avatarFrame.maxY() - 16, 16, 16});
    // At a width of 375 the age runs from 95 to 280, which keeps it clear of the like button
    // starting at 305.
    const ui::Rect ageFrame{avatarFrame.maxX() + 10, avatarFrame.origin.y + 12, w - 190, 20};
    if (auto a = ageLabel()) a->setFrame(ageFrame);
    if (auto d = descBtn()) {
        // Under the age and starting where it starts: the button takes its title's width.
        d->setContentEdgeInsets({0, 0, 0, 0});
        // The title's own width is used up to the age's width, so a long title cannot run into the
        // like button.
        const double width = std::min(d->sizeThatFits({0, 0}).width, ageFrame.width());
        d->setFrame({ageFrame.origin.x, ageFrame.maxY() + 4, width, 20});
    }
    if (auto z = zanBtn()) z->setFrame({w - 70, coverH - 125 + shift, 60, 60});
    const double top = topConstraint(), height = heightConstraint();
    if (auto tip = tipBtn()) tip->setFrame({(w - 180) / 2, foot + top, 180, height});
    // The shortcuts hang below the tip strip by its constraints: with 15 and 40 they start 55
    // points under the foot, and setting both to 0 moves them up to it.
    const double shortcuts = foot + top + height;
    const double quarter = w / 4;
    std::size_t i = 0;
    for (const auto& b : {sendFeedBtn(), sendFirstBtn(), sendRecordBtn(), hurryUpBtn()}) {
        if (b) {
            // At 375 each column is 93.75 wide. The picture ends at 14 + 44 = 58 and the title
            // starts at 105 - 40 = 65, so 7 points separate them.
            b->setFrame({quarter * static_cast<double>(i), shortcuts + 5, quarter, kShortcutHeight});
            if (auto picture = b->viewWithTag(kShortcutImageTag))
                picture->setFrame({(quarter - 44) / 2, 14, 44, 44});
            if (auto title = b->viewWithTag(kShortcutTitleTag))
                title->setFrame({0, kShortcutHeight - 40, quarter, 20});
        }
        // Counted for a missing button too, so the ones after it keep their own columns.
        ++i;
    }
}

void BabyHomeHeaderView::setHeightWeightTitle(const std::string& title) {
    if (auto d = descBtn()) d->setTitle(title);
    // The button's width comes from its title, so a new title needs a new layout.
    setNeedsLayout();
}

void BabyHomeHeaderView::layoutThemeHeaderViewForScrollViewOffset(ui::Point offset) {
    const double y = offset.y;
    // Both ends are excluded: offsets of 0, above 0, or at -254 and below leave the frame and the
    // constraints as they are.
    if (!(y > -254 && y < 0)) return;
    // The same negative value goes to all three edges and to the frame's origin below. The
    // layout's shift relies on the top constraint and the origin being equal; changing one alone
    // would move the contents on the list.
    for (const char* c : {"coverTopConstraint", "coverLeftConstraint", "coverRightConstraint"})
        setConstraintConstant(c, y);
    auto f = frame();
    f.origin.y = y;
    setFrame(f);
    setNeedsLayout();
}

void BabyHomeHeaderView::coverDidTap() {
    // The flag is text and starts as "1", so a header whose flag was never set accepts the tap.
    if (isMyBaby_ != "1") return;
    ToolUntil::showCoverActionSheet(std::nullopt, std::nullopt,
                                    std::static_pointer_cast<BabyHomeHeaderView>(shared_from_this()));
}

// The photos and assets passed in are ignored; the crop is read back through `ImageManager`. False
// means that no crop could be read, while a crop that is too small is dealt with here and gives
// true.
bool BabyHomeHeaderView::imagePickerControllerDidFinishPickingPhotos(
    ImagePickerController& picker, const std::vector<gfx::ImagePtr>& /*photos*/,
    const std::vector<PickerAsset>& /*assets*/, bool /*isSelectOriginalPhoto*/) {
    // The crop picker removes its file before each crop and checks its write before telling us,
    // so this is the crop of this pick.
    auto image = ImageManager::share().getPhotoToDocument();
    if (!image) return false;
    // One short side is enough to refuse the picture: 599 × 1200 fails, 600 × 600 passes. The
    // alert is opened from the dismissal's completion, so that it does not compete with the picker
    // still on screen.
    if (image->size().width < kMinimumCoverPixels || image->size().height < kMinimumCoverPixels) {
        picker.dismiss(true, [] { ToolUntil::showAlert(std::string("提示"), std::string("图片尺寸过小")); });
        return true;
    }
    uploadCover(image);
    return true;
}

void BabyHomeHeaderView::uploadCover(const gfx::ImagePtr& image) {
    if (!image) return;
    auto data = image->jpegData(0.9);
    // An encoding that succeeds but yields no bytes is treated as a failure, so an empty file is
    // never uploaded.
    if (!data.ok() || data.value().empty()) {
        VLOG_ERROR("cover not encoded: {}", data.ok() ? std::string("no data") : data.error().message);
        return;
    }
    // Kept before the request starts, because the success handler takes the picture from here.
    tempCover_ = image;
    auto request = API::Center::Baby::uploadCover(
        json::Value{{"babyid", babyId_}}, std::string(data.value().begin(), data.value().end()), "cover");
    if (!request) return;
    request->withHUD(std::string("上传中"));
    // The answer may arrive after the header is gone; the weak pointer keeps the request from
    // prolonging its life, and the handler then does nothing.
    std::weak_ptr<BabyHomeHeaderView> weak = std::static_pointer_cast<BabyHomeHeaderView>(shared_from_this());
    request->performMultipart(
        [weak](const ApiResult&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto button = self->coverBtn()) button->setImage(self->tempCover_);
        },
        [](const APIError& error) { recordrows::showFailure(error); },
        [](std::int64_t, std::int64_t, std::int64_t) {}, [](const std::shared_ptr<RequestHandle>&) {});
}

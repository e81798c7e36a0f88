/*
 * Builds the timeline's header and footer views in code, registers them under nib names, and lets
 * the user replace the cover. A tap on the cover opens an action sheet with the header as its
 * delegate; the picked crop is checked for size, encoded as JPEG and uploaded. The cover button
 * changes only after the server has accepted the picture, and uploadGeneration_ makes sure that
 * only the latest upload changes it.
 */
#include "ViewControllers/TimeLine/TimeLineHeaderView.h"

#include "Picker/ImageManager.h"
#include "Reusable/API.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "log/Log.h"
#include "ui/Nib.h"
#include "webimage/ImageView+WebCache.h"

// Stands in for nib files: each function returns a list holding one finished top-level view. Most
// subviews get no frame here, because layoutSubviews places them from the view's real width.
struct TimeLineHeaderNib {
    static std::vector<std::shared_ptr<ui::View>> header(ui::NibBuilder& /*nib*/) {
        auto view = ui::make<TimeLineHeaderView>(ui::Rect(0, 0, 375, kTimeLineHeaderHeight));
        view->setBackgroundColor(ui::Color::white());
        auto decoration = ui::make<ui::ImageView>();
        decoration->setImage(gfx::Image::named("timeLineCover"));
        auto cover = ui::make<ui::Button>();
        cover->setAccessibilityIdentifier("timeLine.cover");
        cover->setImage(gfx::Image::named("timeLineCover"));
        // The cover picture fills the whole button.
        cover->setContentHorizontalAlignment(ui::ContentAlignment::Fill);
        cover->setContentVerticalAlignment(ui::ContentAlignment::Fill);
        auto avatar = ui::make<ui::ImageView>();
        avatar->setBackgroundColor(ui::Color::fromHex("e4e4e4"));
        auto avatarBtn = ui::make<ui::Button>();
        avatarBtn->setAccessibilityIdentifier("timeLine.avatar");
        auto name = ui::make<ui::Label>();
        name->setTextAlignment(gfx::TextAlignment::Right);
        name->setFont(gfx::Font::boldSystemFont(16));
        name->setTextColor(ui::Color::white());
        auto tip = ui::make<ui::Button>();
        tip->setAccessibilityIdentifier("timeLine.tip");
        tip->setBackgroundColor(ui::Color::fromHex("4a4a4a"));
        tip->layer().cornerRadius = 4;
        auto tipAvatar = ui::make<ui::ImageView>(ui::Rect(4, 4, 28, 28));
        tipAvatar->setBackgroundColor(ui::Color::fromHex("e4e4e4"));
        auto tipLabel = ui::make<ui::Label>(ui::Rect(38, 0, 118, 36));
        tipLabel->setFont(gfx::Font::systemFont(13));
        tipLabel->setTextColor(ui::Color::white());
        tipLabel->setAccessibilityIdentifier("timeLine.tipLabel");
        tip->addSubview(tipAvatar);
        tip->addSubview(tipLabel);
        // The order decides stacking: the cover button lies over the decoration and the avatar
        // button over the avatar picture, each pair sharing one frame, so the buttons receive the
        // touches.
        for (const auto& v :
             std::vector<std::shared_ptr<ui::View>>{decoration, cover, avatar, avatarBtn, name, tip})
            view->addSubview(v);
        view->coverImage_ = decoration;
        view->coverBtn_ = cover;
        view->avaterImageView_ = avatar;
        view->avaterBtn_ = avatarBtn;
        view->nameLabel_ = name;
        view->tipBtn_ = tip;
        view->tipAvaterImageView_ = tipAvatar;
        view->tipLabel_ = tipLabel;
        // The header owns the button and the button owns this action, so a strong capture would
        // form a cycle and the header would never be released.
        std::weak_ptr<TimeLineHeaderView> weak = view;
        cover->addAction(
            [weak](ui::Control&) {
                if (auto h = weak.lock()) h->coverDidTap();
            },
            ui::ControlEvent::TouchUpInside);
        return {view};
    }

    static std::vector<std::shared_ptr<ui::View>> footer(ui::NibBuilder& /*nib*/) {
        auto view = ui::make<TimeLineFooterView>(ui::Rect(0, 0, 375, kTimeLineFooterHeight));
        view->setBackgroundColor(ui::Color::white());
        auto photo = ui::make<ui::Button>();
        photo->setAccessibilityIdentifier("timeLine.footerPhoto");
        photo->setImage(gfx::Image::named("first photo"));
        view->addSubview(photo);
        view->photoBtn_ = photo;
        return {view};
    }
};

// Has to run before either view is loaded by its nib name.
void TimeLineHeaderView::registerNibs() {
    ui::Nib::registerNib(kTimeLineHeaderViewNib, &TimeLineHeaderNib::header);
    ui::Nib::registerNib(kTimeLineFooterViewNib, &TimeLineHeaderNib::footer);
}

void TimeLineHeaderView::layoutSubviews() {
    ui::View::layoutSubviews();
    // The cover spans the width; the avatar keeps 15 points from the right edge, the nick ends 10
    // points before it and the tip is centred in the lowest band.
    const double w = bounds().width();
    const ui::Rect coverFrame{0, 0, w, kCoverHeight};
    if (auto c = coverImage()) c->setFrame(coverFrame);
    if (auto c = coverBtn()) c->setFrame(coverFrame);
    const ui::Rect avatarFrame{w - 15 - kAvatarSide, 220, kAvatarSide, kAvatarSide};
    if (auto a = avaterImageView()) a->setFrame(avatarFrame);
    if (auto a = avaterBtn()) a->setFrame(avatarFrame);
    // The width is what remains between the left margin of 15 and the gap of 10 before the avatar.
    // With the avatar at x = 300 it is 275, so the label ends at 290.
    if (auto n = nameLabel()) n->setFrame({15, 230, avatarFrame.minX() - 10 - 15, 21});
    // On a view 375 points wide the tip starts at 107.5.
    if (auto t = tipBtn()) t->setFrame({(w - 160) / 2, 308, 160, 36});
}

void TimeLineFooterView::layoutSubviews() {
    ui::View::layoutSubviews();
    // The photo button is centred at any width.
    if (auto p = photoBtn()) p->setFrame({(bounds().width() - 75) / 2, 25, 75, 75});
}

void TimeLineHeaderView::coverDidTap() {
    // shared_from_this requires that the header is already owned by a shared_ptr, as one made by
    // ui::make is here.
    ToolUntil::showCoverActionSheet(std::string(), std::string(),
                                    std::static_pointer_cast<TimeLineHeaderView>(shared_from_this()));
}

bool TimeLineHeaderView::imagePickerControllerDidFinishPickingPhotos(
    ImagePickerController& picker, const std::vector<gfx::ImagePtr>& /*photos*/,
    const std::vector<PickerAsset>& /*assets*/, bool /*isSelectOriginalPhoto*/) {
    // The crop picker removes its file before each crop and checks its write before telling us,
    // so this is the crop of this pick.
    auto image = ImageManager::share().getPhotoToDocument();
    // False tells the caller that no picture was handled; a picture that is too small still counts
    // as handled and returns true.
    if (!image) return false;
    if (!coverIsLargeEnough(*image)) {
        VLOG_DEBUG("height = {}******width = {}", image->size().height, image->size().width);
        // The alert is shown from the completion of the dismissal, so it does not have to appear
        // over a picker that is still closing.
        picker.dismiss(true, [] { ToolUntil::showAlert(std::string("提示"), std::string("图片尺寸过小")); });
        return true;
    }
    uploadCover(image);
    return true;
}

bool TimeLineHeaderView::coverIsLargeEnough(const gfx::Image& image) {
    // Both sides must reach the minimum, and a side exactly equal to it passes. A very wide
    // picture with a short height is refused.
    return image.size().height >= kMinimumCoverPixels && image.size().width >= kMinimumCoverPixels;
}

void TimeLineHeaderView::uploadCover(const gfx::ImagePtr& image) {
    if (!image) return;
    VLOG_DEBUG("height = {}******width = {}", image->size().height, image->size().width);
    // Checked again because this method can be called without going through the picker callback.
    if (!coverIsLargeEnough(*image)) {
        ToolUntil::showAlert(std::string("提示"), std::string("图片尺寸过小"));
        return;
    }
    auto data = image->jpegData(0.9);
    if (!data.ok() || data.value().empty()) {
        // Nothing to send: an upload without a picture would only replace the cover with nothing.
        VLOG_ERROR("cover not encoded: {}", data.ok() ? std::string("no data") : data.error().message);
        return;
    }
    tempCover_ = image;
    // Numbers the uploads so that late answers can be told apart. If upload 1 is still running
    // when upload 2 starts, the counter is 2, and the answer to upload 1 no longer matches and is
    // dropped.
    const std::uint64_t generation = ++uploadGeneration_;
    auto request = API::Center::User::uploadCover(
        json::Value::object(), std::string(data.value().begin(), data.value().end()), "cover");
    if (!request) return;
    request->withHUD(std::string("上传中"));
    // The request does not keep the header alive; if the header is gone when the answer comes,
    // there is no button left to update.
    std::weak_ptr<TimeLineHeaderView> weak = std::static_pointer_cast<TimeLineHeaderView>(shared_from_this());
    request->performMultipart(
        [weak, generation, image](const ApiResult&) {
            auto self = weak.lock();
            if (!self || generation != self->uploadGeneration_) return;
            if (auto button = self->coverBtn()) {
                // The old cover may still be on its way: the uploaded one wins.
                ui::cancelCurrentImageLoad(*button);
                button->setImage(image);
            }
        },
        [](const APIError& error) { recordrows::showFailure(error); },
        [](std::int64_t, std::int64_t, std::int64_t) {}, [](const std::shared_ptr<RequestHandle>&) {});
}

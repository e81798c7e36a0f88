/*
 * Builds and fills the grid's cells. Each AssetCell getter makes its subview on first use, adds it
 * to its parent and keeps a weak pointer, so the view tree is the owner. setModel drives the rest:
 * it drops the previous thumbnail request, starts a new one, then sets the selection number, the
 * kind of cell and the corner mark. Taps leave through didSelectPhotoBlock, and layoutSubviews
 * refits whatever has been made so far. The crop flag is only stored when set, so it has to be set
 * before setModel or setType reads it.
 */
#include "Picker/AssetCell.h"

#include <cstdio>

#include "Picker/ImageManager.h"
#include "Picker/PickerViews.h"
#include "Picker/UIImage+MyBundle.h"

// The right angle is at (0, 20), the view's bottom-left. With the view placed in the cell's
// bottom-left corner, the two legs run along the cell's edges.
const std::vector<ui::Point>& TriangleView::path() {
    static const std::vector<ui::Point> points = {{0, 20}, {0, 0}, {20, 20}};
    return points;
}

gfx::Color TriangleView::color() {
    return gfx::Color::rgba(78 / 255.0, 194 / 255.0, 238 / 255.0);
}

void TriangleView::setUp() {
    ui::View::setUp();
    const auto& points = path();
    ui::ShapeLayer mark;
    mark.path.moveTo(points.front());
    // Starts at 1 because moveTo has already used the first point; close() then draws the side
    // from (20, 20) back to (0, 20).
    for (std::size_t i = 1; i < points.size(); ++i) mark.path.lineTo(points[i]);
    mark.path.close();
    mark.fillColor = color();
    mark.strokeColor = color();
    layer().shapeLayers = {mark};
    setNeedsDisplay();
}

// The local shared pointer keeps the new view alive until addSubview has taken it; the member
// alone, being weak, would not.
std::shared_ptr<ui::ImageView> AssetCell::imageView() {
    if (auto v = imageView_.lock()) return v;
    const auto b = bounds();
    auto v = makeView<ui::ImageView>(ui::Rect{0, 0, b.size.width, b.size.height});
    v->setContentMode(ui::ContentMode::ScaleAspectFill);
    v->setClipsToBounds(true);
    contentView()->addSubview(v);
    imageView_ = v;
    return v;
}

std::shared_ptr<ui::ImageView> AssetCell::selectImageView() {
    if (auto v = selectImageView_.lock()) return v;
    const auto b = bounds();
    // Ends 10 points from the right edge: in a cell 90 wide it spans 53 to 80. The 44-point select
    // button encloses it, so the area that takes the tap is larger than the picture.
    auto v = makeView<ui::ImageView>(ui::Rect{b.size.width - 37, 10, 27, 27});
    v->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(v);
    selectImageView_ = v;
    return v;
}

std::shared_ptr<ui::Button> AssetCell::selectPhotoButton() {
    if (auto v = selectPhotoButton_.lock()) return v;
    const auto b = bounds();
    auto v = makeView<ui::Button>(ui::Rect{b.size.width - 44, 0, 44, 44});
    v->setBackgroundColor(gfx::Color::clear());
    v->setTitleEdgeInsets(ui::EdgeInsets{4, -5, 0, 0});
    v->titleLabel()->setFont(gfx::Font::systemFont(15));
    v->setTitleColor(gfx::Color::white());
    auto weak = ui::weakFrom(this);
    v->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->selectPhotoButtonClick();
        },
        ui::ControlEvent::TouchUpInside);
    contentView()->addSubview(v);
    selectPhotoButton_ = v;
    return v;
}

std::shared_ptr<ui::View> AssetCell::bottomView() {
    if (auto v = bottomView_.lock()) return v;
    const auto b = bounds();
    auto v = makeView<ui::View>(ui::Rect{0, b.size.height - 17, b.size.width, 17});
    v->setBackgroundColor(gfx::Color::black().withAlpha(0.8));
    contentView()->addSubview(v);
    bottomView_ = v;
    return v;
}

// Sits inside the video bar, so asking for the icon makes the bar too.
std::shared_ptr<ui::ImageView> AssetCell::viewImgView() {
    if (auto v = viewImgView_.lock()) return v;
    auto v = makeView<ui::ImageView>(ui::Rect{8, 0, 17, 17});
    v->setImage(imageNamedFromMyBundle("VideoSendIcon.png"));
    bottomView()->addSubview(v);
    viewImgView_ = v;
    return v;
}

// Asking for the label also makes the icon and the bar. The icon ends at 8 + 17 = 25, so in a cell
// 100 wide the label is 100 - 25 - 5 = 70 wide and stops 5 points before the edge.
std::shared_ptr<ui::Label> AssetCell::timeLength() {
    if (auto v = timeLength_.lock()) return v;
    const auto icon = viewImgView()->frame();
    const double left = icon.origin.x + icon.size.width;
    auto v = makeView<ui::Label>(ui::Rect{left, 0, bounds().size.width - left - 5, 17});
    v->setFont(gfx::Font::boldSystemFont(11));
    v->setTextColor(gfx::Color::white());
    v->setTextAlignment(gfx::TextAlignment::Right);
    bottomView()->addSubview(v);
    timeLength_ = v;
    return v;
}

std::shared_ptr<TriangleView> AssetCell::uploaded() {
    if (auto v = uploaded_.lock()) return v;
    auto v = makeView<TriangleView>(ui::Rect{0, bounds().size.height - 20, 20, 20});
    v->setBackgroundColor(gfx::Color::clear());
    v->setAccessibilityIdentifier("picker.asset.recorded");
    contentView()->addSubview(v);
    uploaded_ = v;
    return v;
}

// Needs the cell's width for the thumbnail's size, so the bounds at the time of the call decide
// what is requested.
void AssetCell::setModel(const AssetModelPtr& model) {
    if (model_ != model && thumbnailRequest_ != media::kInvalidImageRequestId) {
        // A reused cell: its earlier photo must not land on the new one.
        ImageManager::manager().cancelImageRequest(thumbnailRequest_);
        thumbnailRequest_ = media::kInvalidImageRequestId;
    }
    model_ = model;
    // Null drops the model and any pending request and leaves the subviews as they are.
    if (!model) return;
    auto image = imageView();
    // Cleared before the request, so the earlier photo does not show while the new one loads, and
    // an answer that came within the call would not be wiped.
    image->setImage(nullptr);
    auto weak = ui::weakFrom(this);
    std::weak_ptr<AssetModel> shown = model;
    thumbnailRequest_ = ImageManager::manager().getPhotoWithAsset(
        model->asset, bounds().size.width, [weak, shown](gfx::ImagePtr photo, const media::ImageInfo&, bool) {
            auto self = weak.lock();
            // Cancelling may come too late for an answer already on its way, so the model is
            // compared again on arrival. A degraded preview and the final photo are both shown as
            // they come.
            if (!self || self->model_ != shown.lock()) return;
            self->imageView()->setImage(std::move(photo));
        });
    refreshIndexTitle(*model);
    // refreshIndexTitle can make the select image after the button, which would put it above the
    // button's number; this puts the button back on top.
    contentView()->bringSubviewToFront(selectPhotoButton());
    // Back to a plain photo first, so a cell reused from a video loses its bar. A type outside 1
    // to 3 stays at this setting.
    setType(0);
    if (model->type == 1 || model->type == 2 || model->type == 3) setType(model->type);
    if (model->type == AssetModelMediaTypeVideo) timeLength()->setText(model->timeLength);
    // Reading isUp() here is what triggers the look-up, so only models that reach a cell pay for
    // it.
    uploaded()->setHidden(!model->isUp());
}

// Types above 1 show the bar and cannot be selected; 0 and 1 show the select controls unless the
// crop flag hides them. Each branch sets all three views, since a reused cell may come from the
// other one.
void AssetCell::setType(std::uint32_t type) {
    type_ = type;
    if (type > 1) {
        selectImageView()->setHidden(true);
        selectPhotoButton()->setHidden(true);
        bottomView()->setHidden(false);
        (void)timeLength();
    } else {
        bottomView()->setHidden(true);
        selectImageView()->setHidden(isCorp_);
        selectPhotoButton()->setHidden(isCorp_);
    }
}

// Touches only the select state and number, so it can be called again when the numbering changes
// without loading the thumbnail anew.
void AssetCell::refreshIndexTitle(const AssetModel& model) {
    auto button = selectPhotoButton();
    button->setSelected(model.isSelected);
    selectImageView()->setImage(gfx::Image::named(button->isSelected() ? "selected" : "Unselected"));
    // kNSNotFound is the largest 64-bit integer and would be drawn as a 19-digit number. A
    // selected model without an index therefore shows the picture alone, and one with index 3
    // shows "3".
    if (model.isSelected && model.index != kNSNotFound) {
        button->setTitle(std::to_string(model.index));
    } else {
        button->setTitle(std::string());
    }
}

void AssetCell::selectPhotoButtonClick() {
    auto button = selectPhotoButton();
    // The block may reload the grid and let go of this cell, or replace didSelectPhotoBlock while
    // it runs; this reference and the copy below keep both alive until the end.
    auto keep = shared_from_this();
    if (didSelectPhotoBlock) {
        auto block = didSelectPhotoBlock;
        block(button->isSelected());
    }
    // Read again after the block, which may have changed the button's state.
    selectImageView()->setImage(gfx::Image::named(button->isSelected() ? "selected" : "Unselected"));
}

// Uses the weak pointers, not the getters, so that laying out makes no subviews. The 25 has to
// match the icon's right edge in viewImgView(), whose own frame does not depend on the cell's
// size.
void AssetCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    if (auto v = imageView_.lock()) v->setFrame(ui::Rect{0, 0, W, H});
    if (auto v = selectImageView_.lock()) v->setFrame(ui::Rect{W - 37, 10, 27, 27});
    if (auto v = selectPhotoButton_.lock()) v->setFrame(ui::Rect{W - 44, 0, 44, 44});
    if (auto v = bottomView_.lock()) v->setFrame(ui::Rect{0, H - 17, W, 17});
    if (auto v = timeLength_.lock()) v->setFrame(ui::Rect{25, 0, W - 25 - 5, 17});
    if (auto v = uploaded_.lock()) v->setFrame(ui::Rect{0, H - 20, 20, 20});
}

// The cell's background, clipping and identifier are set here as well, so a camera cell has them
// only after this has been called once. Unlike the asset cell's parts, the view is held strongly
// and added to the cell itself.
std::shared_ptr<ui::ImageView> AssetCameraCell::imageView() {
    if (imageView_) return imageView_;
    setBackgroundColor(gfx::Color::white());
    setClipsToBounds(true);
    imageView_ = makeView<ui::ImageView>(bounds());
    imageView_->setBackgroundColor(gfx::Color::rgba(51 / 255.0, 51 / 255.0, 51 / 255.0));
    imageView_->setContentMode(ui::ContentMode::Center);
    addSubview(imageView_);
    setAccessibilityIdentifier("picker.camera");
    return imageView_;
}

void AssetCameraCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    if (imageView_) imageView_->setFrame(bounds());
}

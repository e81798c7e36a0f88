/*
 * Lets the user pan and zoom a picture under a fixed square and cuts out what the square covers.
 * The scroll view's frame is the square itself, so its offset, zoom and bounds are all that is
 * needed to work out the selection. viewDidLoad builds the picture, mask and buttons, then
 * resetZoom centres the picture at the scale that fills the square. On choosing, crop turns the
 * scroll state into a pixel rectangle, cuts the upright image and hands both to onCrop.
 */
#include "ui/ImageCropViewController.h"

#include <algorithm>
#include <cmath>

#include "foundation/RunLoop.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace ui {

ImageCropViewController::ImageCropViewController(gfx::ImagePtr image) : image_(std::move(image)) {}

void ImageCropViewController::loadView() {
    auto root = ui::make<View>(Screen::main().bounds);
    root->setBackgroundColor(Color::rgba(0, 0, 0));
    setView(root);
}

void ImageCropViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    scroll_ = ui::make<ScrollView>(cropRect());
    // The picture shows around the square too; only what is inside is kept.
    scroll_->setClipsToBounds(false);
    scroll_->setBounces(true);
    imageView_ = ui::make<ImageView>(image_);
    imageView_->setFrame(Rect(Point{0, 0}, image_ ? image_->size() : Size{}));
    scroll_->addSubview(imageView_);
    root->addSubview(scroll_);
    // Subview order matters: the mask goes over the scroll view to dim the picture, and the
    // buttons are added later so that they stay above the mask.
    addMask();

    auto weak = weakFrom(this);
    // Set before resetZoom runs, because viewForZooming is what names the picture as the view to
    // scale.
    scroll_->setDelegate(std::weak_ptr<ScrollViewDelegate>(weak));
    double bottom = root->bounds().size.height;
    // The phone speaks the member's language (Simplified Chinese): its own crop screen does too.
    cancel_ = Button::make(ButtonType::Custom);
    cancel_->setTitle("取消");
    cancel_->setTitleColor(Color::white());
    cancel_->titleLabel()->setFont(gfx::Font::systemFont(kButtonFontSize));
    cancel_->setAccessibilityIdentifier("imageCrop.cancel");
    cancel_->setFrame(Rect(15, bottom - 60, 80, 44));
    cancel_->addTarget(this, &ImageCropViewController::cancel, ControlEvent::TouchUpInside);
    choose_ = Button::make(ButtonType::Custom);
    choose_->setTitle("选取");
    choose_->setTitleColor(Color::white());
    choose_->titleLabel()->setFont(gfx::Font::systemFont(kButtonFontSize));
    choose_->setAccessibilityIdentifier("imageCrop.choose");
    choose_->setFrame(Rect(root->bounds().size.width - 95, bottom - 60, 80, 44));
    // The screen owns this button, so a strong capture here would be a cycle. The status is
    // dropped: after a failed crop the screen stays as it is and onCrop is not called.
    choose_->addAction(
        [weak](Control&) {
            if (auto screen = weak.lock()) (void)screen->crop();
        },
        ControlEvent::TouchUpInside);
    root->addSubview(cancel_);
    root->addSubview(choose_);
    resetZoom();
}

void ImageCropViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto nav = navigationController();
    // A bar that was already hidden leaves hidBar_ false, so this screen won't reveal it on
    // leaving.
    if (!nav || nav->isNavigationBarHidden()) return;
    nav->setNavigationBarHidden(true, animated);
    hidBar_ = true;
}

void ImageCropViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (!hidBar_) return;
    hidBar_ = false;
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void ImageCropViewController::addMask() {
    // Everything outside the square is dimmed by four bands around it; they and the square's
    // frame take no touches.
    auto bounds = view()->bounds();
    auto square = cropRect();
    // Top and bottom bands span the full width, and the side bands only the square's height, so no
    // area is dimmed twice. On a 375 by 667 view the square starts at y 146: two bands 146 high
    // remain, and the side bands have zero width and are skipped.
    const Rect bands[] = {
        Rect(0, 0, bounds.width(), square.minY()),
        Rect(0, square.maxY(), bounds.width(), bounds.height() - square.maxY()),
        Rect(0, square.minY(), square.minX(), square.height()),
        Rect(square.maxX(), square.minY(), bounds.width() - square.maxX(), square.height()),
    };
    for (const auto& band : bands) {
        if (band.width() <= 0 || band.height() <= 0) continue;
        auto dim = ui::make<View>(band);
        dim->setBackgroundColor(Color::rgba(0, 0, 0, kMaskAlpha));
        dim->setUserInteractionEnabled(false);
        view()->addSubview(dim);
    }
    auto frame = ui::make<View>(square);
    frame->setBackgroundColor(Color::clear());
    frame->layer().borderColor = Color::rgba(1, 1, 1, 0.8);
    frame->layer().borderWidth = 1;
    frame->setUserInteractionEnabled(false);
    frame->setAccessibilityIdentifier("imageCrop.square");
    view()->addSubview(frame);
}

void ImageCropViewController::resetZoom() {
    if (!image_) return;
    auto size = image_->size();
    auto crop = scroll_->bounds().size;
    if (size.width <= 0 || size.height <= 0) return;
    // The larger ratio makes both sides cover the square. A 1000 by 500 picture in a 375 square
    // gives max(0.375, 0.75) = 0.75, so the zoom runs from 0.75 to 3. The content is then 750 by
    // 375 and the centring offset is (187.5, 0).
    double fill = std::max(crop.width / size.width, crop.height / size.height);
    scroll_->setMinimumZoomScale(fill);
    scroll_->setMaximumZoomScale(fill * kMaximumZoomFactor);
    scroll_->setZoomScale(fill);
    auto content = scroll_->contentSize();
    scroll_->setContentOffset(Point{(content.width - crop.width) / 2, (content.height - crop.height) / 2});
}

std::shared_ptr<ScrollView> ImageCropViewController::scrollView() {
    // scroll_ is null until viewDidLoad has run, so each of these getters loads the view first.
    loadViewIfNeeded();
    return scroll_;
}

std::shared_ptr<ImageView> ImageCropViewController::imageView() {
    loadViewIfNeeded();
    return imageView_;
}

std::shared_ptr<Button> ImageCropViewController::cancelButton() {
    loadViewIfNeeded();
    return cancel_;
}

std::shared_ptr<Button> ImageCropViewController::chooseButton() {
    loadViewIfNeeded();
    return choose_;
}

Rect ImageCropViewController::cropRect() {
    auto b = view()->bounds();
    double side = std::min(b.size.width, b.size.height);
    return Rect((b.size.width - side) / 2, (b.size.height - side) / 2, side, side);
}

std::shared_ptr<View> ImageCropViewController::viewForZooming(ScrollView&) {
    return imageView_;
}

// Dividing by the zoom turns scroll coordinates into image points, and the image scale turns those
// into pixels. With offset 187.5, zoom 0.75, scale 2 and a 375 square, x runs from 500 to 1500.
Rect ImageCropViewController::imageCropRect() {
    loadViewIfNeeded();
    if (!image_) return {};
    auto points = image_->size();
    double zoom = scroll_->zoomScale();
    if (points.width <= 0 || zoom <= 0) return {};
    // size() is already upright (a quarter turn swaps the sides), in points of `scale` pixels.
    double perPoint = image_->scale();
    double pixelsWide = std::round(points.width * perPoint);
    double pixelsHigh = std::round(points.height * perPoint);
    auto offset = scroll_->contentOffset();
    auto side = scroll_->bounds().size;
    // Both edges are rounded and clamped, and the size is taken from their difference, so the
    // rectangle can't leave the picture. While the scroll view bounces the offset may be negative:
    // at -30 in the same example the left edge becomes 0 and the right 920, which makes the result
    // narrower than the square.
    double x0 = std::clamp(std::round(offset.x / zoom * perPoint), 0.0, pixelsWide);
    double y0 = std::clamp(std::round(offset.y / zoom * perPoint), 0.0, pixelsHigh);
    double x1 = std::clamp(std::round((offset.x + side.width) / zoom * perPoint), 0.0, pixelsWide);
    double y1 = std::clamp(std::round((offset.y + side.height) / zoom * perPoint), 0.0, pixelsHigh);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

fnd::Result<gfx::ImagePtr> ImageCropViewController::croppedImage() {
    if (!image_) return fnd::Error{"ui.imageCrop", 1, "no image to crop", {}};
    auto rect = imageCropRect();
    // Catches both the empty rectangle returned for unusable sizes or zoom and a selection that
    // rounds to less than one pixel.
    if (rect.width() < 1 || rect.height() < 1)
        return fnd::Error{"ui.imageCrop", 2, "the crop square is empty", {}};
    // The rectangle is in upright pixels, so the image has to be turned upright before it is cut.
    VELMOR_TRY_ASSIGN(auto upright, image_->uprighted());
    return upright->cropped(rect);
}

void ImageCropViewController::cancel() {
    VELMOR_ASSERT_MAIN_THREAD();
    // Calls a copy, so the handler may replace or clear onCancel while it runs.
    if (auto fn = onCancel) fn(*this);
}

fnd::Status ImageCropViewController::crop() {
    VELMOR_ASSERT_MAIN_THREAD();
    // Without an image this is an empty rectangle, but croppedImage then returns its error before
    // onCrop could see it.
    auto rect = imageCropRect();
    VELMOR_TRY_ASSIGN(auto cropped, croppedImage());
    if (auto fn = onCrop) fn(*this, cropped, rect);
    return {};
}

}  // namespace ui

/*
 * Takes one page from thumbnail to full photo. setItem resets the page, then asks the photo
 * library or starts a download, and either route ends by sizing the container from the image and
 * then the image view from the container. The load callbacks hold the page and its item weakly and
 * drop a result when the page has moved on, which is what allows pages to be reused. Ring, retry
 * button and zoom limit follow the load: setItem locks zoom at 1 and the callbacks raise it to 3.
 */
#include "PhotoBrowser/PhotoGroupCell.h"

#include <algorithm>
#include <cmath>

#include "Picker/ImageManager.h"
#include "Picker/PickerViews.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "webimage/ImageView+WebCache.h"

namespace {

ui::Size keyWindowSize() {
    if (auto window = ui::Application::shared().keyWindow()) return window->bounds().size;
    return ui::Screen::main().bounds.size;
}

// Uses the key "fade", under which setItem removes the animation, so a fade still running does not
// carry over to the next item.
void crossFade(const std::shared_ptr<ui::View>& view) {
    ui::LayerAnimation fade;
    fade.keyPath = "contents";
    fade.duration = 0.1;
    view->layer().addAnimation(std::move(fade), "fade");
}

}  // namespace

void PhotoGroupCell::setUp() {
    ui::ScrollView::setUp();
    setFrame(ui::Screen::main().bounds);
    setMaximumZoomScale(3.0);
    setAlwaysBounceVertical(false);
    setShowsVerticalScrollIndicator(true);
    setShowsHorizontalScrollIndicator(false);
    // The page is its own delegate, for viewForZooming and scrollViewDidZoom; a weak reference
    // keeps it from owning itself.
    setDelegate(ui::weakFrom(this));

    imageContainerView_ = ui::make<ui::View>();
    imageContainerView_->setClipsToBounds(true);
    addSubview(imageContainerView_);
    imageView_ = ui::make<ui::ImageView>();
    const auto window = keyWindowSize();
    imageView_->setCenter(ui::Point{window.width / 2, window.height / 2});
    imageView_->setClipsToBounds(true);
    imageView_->setBackgroundColor(gfx::Color::white(1, 0.5));
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageContainerView_->addSubview(imageView_);

    tryAgainBtn_ = ui::make<ui::Button>();
    tryAgainBtn_->setBackgroundImage(gfx::Image::named("reload"));
    tryAgainBtn_->setHidden(true);
    tryAgainBtn_->setEnabled(false);
    tryAgainBtn_->setAccessibilityIdentifier("browser.retry");
    // The page owns the button, so a strong capture in the handler would form a cycle and keep
    // both alive.
    auto weak = ui::weakFrom(this);
    tryAgainBtn_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->tryAgainBtnOnclick();
        },
        ui::ControlEvent::TouchUpInside);
    addSubview(tryAgainBtn_);

    progressLayer_ = ui::make<PhotoProgressRing>(ui::Rect{0, 0, 40, 40});
    progressLayer_->layer().cornerRadius = 20;
    progressLayer_->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    progressLayer_->setHidden(true);
    progressLayer_->setUserInteractionEnabled(false);
    addSubview(progressLayer_);
}

void PhotoGroupCell::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    const auto size = bounds().size;
    // Adding the bounds' origin, which moves with scrolling, holds the ring still in the visible
    // area. A 320 by 568 page scrolled down by 100 puts it at y = 100 + 284 - 43 = 341.
    progressLayer_->setCenter(
        ui::Point{bounds().origin.x + size.width / 2, bounds().origin.y + size.height / 2 - 43});
}

float PhotoGroupCell::ringProgress(std::int64_t received, std::int64_t expected) {
    float p = static_cast<float>(received) / static_cast<float>(expected);
    // Catches 0 of 0, which is NaN. It has to come before the clamp, whose comparisons are false
    // for NaN and would let it through. A total of -1 gives a negative ratio and so 0.01.
    if (std::isnan(p)) return 0;
    return std::clamp(p, 0.01F, 1.0F);
}

void PhotoGroupCell::setItem(const PhotoGroupItemPtr& item) {
    if (item_ == item) return;
    // Set before the rest: setThumbImageFrame reads the size from item_, and the load callbacks
    // compare against it.
    item_ = item;
    setThumbImageFrame();
    setZoomScale(1.0, false);
    setMaximumZoomScale(1.0);
    ui::cancelCurrentImageLoad(*imageView_);
    imageView_->layer().removeAnimation("fade");
    if (libraryRequest_ != media::kInvalidImageRequestId) {
        // The page shows another photo now: its earlier photo must not land here.
        ImageManager::share().cancelImageRequest(libraryRequest_);
        libraryRequest_ = media::kInvalidImageRequestId;
    }
    progressLayer_->setHidden(false);
    ui::Animator::performWithoutAnimation([this] { progressLayer_->setStrokeEnd(0); });
    if (!item) {
        imageView_->setImage(nullptr);
        return;
    }
    auto weak = ui::weakFrom(this);
    // Marks which item a callback belongs to, without the pending request keeping that item alive.
    std::weak_ptr<PhotoGroupItem> shown = item;
    // An asset id wins over the URL: when both are set, only the library is asked.
    if (!item->assetId.empty()) {
        auto found = media::PhotoLibrary::shared()->fetchAssetsWithLocalIdentifiers({item->assetId});
        libraryRequest_ = ImageManager::share().getPhotoWithAsset(
            PickerAsset{found.firstObject()},
            [weak, shown](gfx::ImagePtr photo, const media::ImageInfo&, bool) {
                auto self = weak.lock();
                if (!self || self->item_ != shown.lock()) return;
                self->progressLayer_->setHidden(true);
                self->setMaximumZoomScale(3.0);
                if (photo) self->showLoaded(photo);
            });
        return;
    }
    imageView_->setImage(item->thumbImg);
    startDownload();
}

// The order matters: resizeSubviewSize reads the size of the image just set, and
// setLargeImageFrame copies the bounds which that call gave the container.
void PhotoGroupCell::showLoaded(const gfx::ImagePtr& image) {
    imageView_->setImage(image);
    resizeSubviewSize();
    setLargeImageFrame();
    crossFade(imageView_);
}

void PhotoGroupCell::startDownload() {
    if (!item_) return;
    auto weak = ui::weakFrom(this);
    std::weak_ptr<PhotoGroupItem> shown = item_;
    ui::setImageWithURL(
        imageView_, item_->largeImageURL, item_->thumbImg,
        [weak, shown](const ui::WebImageResult& result) {
            auto self = weak.lock();
            if (!self || self->item_ != shown.lock()) return;
            // A failure leaves the zoom limit at 1 and skips the layout calls, so the page keeps
            // its thumbnail frame behind the retry button.
            if (result.error) {
                self->progressLayer_->setHidden(true);
                self->tryAgainBtn_->setHidden(false);
                self->tryAgainBtn_->setEnabled(true);
                return;
            }
            self->tryAgainBtn_->setHidden(true);
            self->tryAgainBtn_->setEnabled(false);
            self->progressLayer_->setHidden(true);
            self->setMaximumZoomScale(3.0);
            if (result.image) {
                self->resizeSubviewSize();
                self->setLargeImageFrame();
                crossFade(self->imageView_);
            }
        },
        [weak, shown](std::int64_t received, std::int64_t expected) {
            auto self = weak.lock();
            if (!self || self->item_ != shown.lock()) return;
            self->progressLayer_->setHidden(false);
            self->progressLayer_->setStrokeEnd(ringProgress(received, expected));
        });
}

void PhotoGroupCell::tryAgainBtnOnclick() {
    // The button goes away before the new attempt, so a second tap cannot start another; the
    // callback brings it back if this one fails too.
    tryAgainBtn_->setHidden(true);
    tryAgainBtn_->setEnabled(false);
    startDownload();
}

void PhotoGroupCell::setThumbImageFrame() {
    const auto window = keyWindowSize();
    const ui::Size thumb = item_ ? item_->thumbImageSize : ui::Size{0, 0};
    // Centred at the thumbnail's own size, then raised by 43 points like the ring and the button.
    // A 100 by 80 thumbnail in a 320 by 568 window lands at (110, 201).
    imageView_->setFrame(ui::Rect{(window.width - thumb.width) / 2, (window.height - thumb.height) / 2 - 43,
                                  thumb.width, thumb.height});
    tryAgainBtn_->setFrame(ui::Rect{(window.width - 124) / 2, (window.height - 100) / 2 - 43, 124, 100});
}

void PhotoGroupCell::resizeSubviewSize() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    const auto image = imageView_->image();
    const double iw = image ? image->size().width : 0;
    const double ih = image ? image->size().height : 0;
    ui::Rect frame{0, 0, w, imageContainerView_->frame().size.height};
    // Taller in shape than the page: the photo fills the width and scrolls. On a 320 by 568 page,
    // 640 by 2000 becomes 320 by 1000, while 640 by 480 takes the other branch, becomes 240 high
    // and is centred.
    if (iw > 0 && ih / iw > h / w) {
        frame.size.height = std::floor(ih / (iw / w));
        imageContainerView_->setFrame(frame);
    } else {
        double height = iw > 0 ? ih / iw * w : NAN;
        // The negated test also catches the NaN used when there is no image; the container then
        // takes the page's height.
        if (!(height >= 1)) height = h;
        frame.size.height = std::floor(height);
        imageContainerView_->setFrame(frame);
        imageContainerView_->setCenter(ui::Point{imageContainerView_->center().x, h / 2});
    }
    // An excess of at most one point comes from rounding or a near match, and is cut so that the
    // page does not scroll by it.
    if (imageContainerView_->frame().size.height > h && imageContainerView_->frame().size.height - h <= 1) {
        auto f = imageContainerView_->frame();
        f.size.height = h;
        imageContainerView_->setFrame(f);
    }
    setContentSize(ui::Size{w, std::max(imageContainerView_->frame().size.height, h)});
    scrollRectToVisible(bounds(), false);
    setAlwaysBounceVertical(imageContainerView_->frame().size.height > h);
}

void PhotoGroupCell::setLargeImageFrame() {
    if (auto window = ui::Application::shared().keyWindow()) (void)ui::Hud::hideAll(window, false);
    // Takes the container's bounds rather than its frame, because the image view is laid out in
    // the container's own coordinates.
    ui::Animator::performWithoutAnimation([this] { imageView_->setFrame(imageContainerView_->bounds()); });
}

std::shared_ptr<ui::View> PhotoGroupCell::viewForZooming(ui::ScrollView&) {
    // The container is zoomed, and the image view inside it scales along.
    return imageContainerView_;
}

void PhotoGroupCell::scrollViewDidZoom(ui::ScrollView& scroll) {
    imageContainerView_->setCenter(zoomedContentCenter(scroll));
}

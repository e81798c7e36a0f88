/*
 * Runs a pager of photos over a snapshot of the container it opens in. presentFromImageView builds
 * the pages without items, grows the photo out of its thumbnail and ends in presented, which sets
 * isPresented_ and lets pageScrolled hand items to the pages. Closing goes through dismissAnimated
 * or a drag in pan; both clear that flag, set isClosing_ and end in removeFromContainer. Cells
 * form a small pool that is reused as pages scroll away. Pager and thumbnail strip move each
 * other, and the two in-scroll flags tell which one leads.
 */
#include "PhotoBrowser/PhotoGroupView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "Picker/ImageManager.h"
#include "Picker/PhotoPreviewController.h"
#include "Picker/PickerViews.h"
#include "ui/ActivityViewController.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/Screen.h"
#include "ui/Snapshot.h"
#include "ui/ViewController.h"
#include "ui/Window.h"
#include "webimage/ImageCache.h"
#include "webimage/ImageView+WebCache.h"

namespace {

// Gap between neighbouring pages, half of it on either side of a page.
constexpr double kPadding = 20;
constexpr std::int64_t kVeilTag = 100;
constexpr double kBlurRadius = 40;  // points

// Starts at the view itself and climbs its superviews to the nearest one with a controller; a null
// view or a chain without one gives null.
std::shared_ptr<ui::ViewController> owningController(std::shared_ptr<ui::View> view) {
    for (; view; view = view->superview()) {
        if (auto controller = view->viewController()) return controller;
    }
    return nullptr;
}

}  // namespace

bool PhotoGroupView::isOlderModel(const std::string& machine) {
    static const std::set<std::string> kOlder = {
        "iPod1,1",   "iPod2,1",   "iPod3,1",   "iPod4,1",   "iPod5,1", "iPhone1,1", "iPhone1,2", "iPhone2,1",
        "iPhone3,1", "iPhone3,2", "iPhone3,3", "iPhone4,1", "iPad1,1", "iPad2,1",   "iPad2,2",   "iPad2,3",
        "iPad2,4",   "iPad2,5",   "iPad2,6",   "iPad2,7",   "iPad3,1", "iPad3,2",   "iPad3,3"};
    // Matches the whole identifier, so a model that is not listed counts as newer and gets the
    // blurred background.
    return kOlder.count(machine) > 0;
}

PhotoDragDecision PhotoGroupView::dragDecision(double dy, double v) {
    PhotoDragDecision d;
    // Speed or distance alone is enough, in either direction.
    d.close = std::abs(v) > 1000 || std::abs(dy) > 120;
    // A clear velocity decides the direction, and the offset counts only when the finger is nearly
    // still. With dy = -130 and v = 20 the pages leave upward; with dy = -130 and v = 200 they
    // leave downward, after the finger's last movement.
    d.upward = v < -50 || (v < 50 && dy < 0);
    return d;
}

double PhotoGroupView::backgroundAlphaForDrag(double dy) {
    // The veil stays full for the first 50 points of a drag and is gone at 210. At 130 points it
    // is (160 - 130 + 50) / 160 = 0.5.
    return std::clamp((160 - std::abs(dy) + 50) / 160, 0.0, 1.0);
}

double PhotoGroupView::throwDuration(double distance, double v) {
    // The floor of 1 avoids dividing by zero when the finger rests. 500 points at 2000 a second
    // take 0.25 * 0.8 = 0.2 seconds; with no speed the result is capped at 0.3.
    const double speed = std::max(std::abs(v), 1.0);
    return std::clamp(distance / speed * 0.8, 0.05, 0.3);
}

std::shared_ptr<PhotoGroupView> PhotoGroupView::initWithGroupItems(
    const std::vector<PhotoGroupItemPtr>& items) {
    // An empty list is refused here because presentFromImageView clamps the start page to count -
    // 1 and dismissAnimated indexes the items, and both need at least one.
    if (items.empty()) return nullptr;
    return ui::make<PhotoGroupView>(items);
}

PhotoGroupView::PhotoGroupView(std::vector<PhotoGroupItemPtr> items)
    : ui::View(ui::Screen::main().bounds), groupItems_(std::move(items)) {
    blurEffectBackground_ = !isOlderModel(ui::Device::current().machine());
    setBackgroundColor(gfx::Color::clear());
    setClipsToBounds(true);
}

void PhotoGroupView::setUp() {
    ui::View::setUp();
    auto weak = ui::weakFrom(this);
    auto single = std::make_shared<ui::TapGestureRecognizer>();
    single->addTarget(weak, [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->dismiss();
    });
    auto twice = std::make_shared<ui::TapGestureRecognizer>();
    twice->numberOfTapsRequired = 2;
    twice->addTarget(weak, [weak](ui::GestureRecognizer& g) {
        auto self = weak.lock();
        if (!self) return;
        auto page = self->cellForPage(self->currentPage());
        self->doubleTap(g.locationInView(page ? page->imageView().get() : nullptr));
    });
    // Without this the first tap of a double tap would already close the browser. The price is
    // that a single tap waits until a second one is ruled out.
    single->requireGestureRecognizerToFail(twice);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    press->addTarget(weak, [weak](ui::GestureRecognizer& g) {
        auto self = weak.lock();
        // A long press reports further states while it is held and lifted; acting on Began alone
        // opens one share sheet per press.
        if (self && g.state() == ui::GestureState::Began) self->longPress();
    });
    panGesture_ = std::make_shared<ui::PanGestureRecognizer>();
    panGesture_->addTarget(weak, [weak](ui::GestureRecognizer& g) {
        if (auto self = weak.lock()) self->pan(static_cast<ui::PanGestureRecognizer&>(g));
    });
    ui::addGestureRecognizer(*this, single);
    ui::addGestureRecognizer(*this, twice);
    ui::addGestureRecognizer(*this, press);
    ui::addGestureRecognizer(*this, panGesture_);

    const auto b = bounds();
    background_ = ui::make<ui::ImageView>(b);
    blurBackground_ = ui::make<ui::ImageView>(b);
    contentView_ = ui::make<ui::View>(b);
    // The pager is wider than the view by the gap and starts half a gap to the left, so one paging
    // step covers a page plus its gap and the gap lies off screen at rest. For a view 320 wide it
    // spans -10 to 330 and steps by 340.
    scrollView_ =
        ui::make<ui::ScrollView>(ui::Rect{-kPadding / 2, 0, b.size.width + kPadding, b.size.height});
    scrollView_->setDelegate(weak);
    scrollView_->setScrollsToTop(false);
    scrollView_->setPagingEnabled(true);
    scrollView_->setAlwaysBounceHorizontal(groupItems_.size() > 1);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setAccessibilityIdentifier("browser.pages");
    carousel_ = makeThumbnailStrip(ui::Screen::main().bounds.size, "browser.strip");
    carousel_->setDataSource(weak);
    // The wiring gets both in-scroll flags along with the callbacks, since stripScrolled moves the
    // pager only while isCarouselInScroll_ is set.
    connectThumbnailStrip(*carousel_, weak, &PhotoGroupView::stripScrolled, &PhotoGroupView::stripSelected,
                          &PhotoGroupView::isScrollViewInScroll_, &PhotoGroupView::isCarouselInScroll_);
    // Back to front: the sharp snapshot, the veil over it, then the pages and the strip. Fading
    // the veil out therefore brings back the screen behind.
    addSubview(background_);
    addSubview(blurBackground_);
    addSubview(contentView_);
    contentView_->addSubview(scrollView_);
    contentView_->addSubview(carousel_);
    setAccessibilityIdentifier("browser");
}

std::int64_t PhotoGroupView::currentPage() const {
    const double w = scrollView_->bounds().size.width;
    if (!(w > 0) || groupItems_.empty()) return 0;
    // Adding 0.5 rounds to the nearest page: an offset of 500 with steps of 340 gives 1.97 and so
    // page 1. The clamp below covers offsets past either end while the pager bounces.
    auto page = static_cast<std::int64_t>(scrollView_->contentOffset().x / w + 0.5);
    return std::clamp<std::int64_t>(page, 0, static_cast<std::int64_t>(groupItems_.size()) - 1);
}

std::shared_ptr<PhotoGroupCell> PhotoGroupView::cellForPage(std::int64_t page) const {
    for (const auto& cell : cells_) {
        // Cells out of use carry page -1, so they match no real page.
        if (cell->page == page) return cell;
    }
    return nullptr;
}

std::shared_ptr<PhotoGroupCell> PhotoGroupView::dequeueReusableCell() {
    for (const auto& cell : cells_) {
        // Having no superview is what marks a cell as free. The caller must add the cell to the
        // pager before asking for another, or it would get the same one twice.
        if (!cell->superview()) return cell;
    }
    auto cell = ui::make<PhotoGroupCell>(bounds());
    cell->setFrame(bounds());
    cell->imageContainerView()->setFrame(bounds());
    cell->imageView()->setFrame(bounds());
    cell->page = -1;
    cells_.push_back(cell);
    return cell;
}

void PhotoGroupView::updateCellsForReuse() {
    const double x = scrollView_->contentOffset().x;
    const double w = scrollView_->bounds().size.width;
    for (const auto& cell : cells_) {
        if (!cell->superview()) continue;
        const auto f = cell->frame();
        // Frees cells that begin more than two steps right of the offset or end more than one step
        // left of it. With steps of 340 at page 2 (offset 680), page 0 ends at 330 and page 4
        // begins at 1370, so both go and pages 1 to 3 stay.
        if (f.origin.x > x + 2 * w || f.origin.x + f.size.width < x - w) {
            cell->removeFromSuperview();
            cell->page = -1;
            // Clearing the item also cancels the cell's running loads and drops its image, so a
            // free cell holds no photo.
            cell->setItem(nullptr);
        }
    }
}

void PhotoGroupView::cancelAllImageLoad() {
    for (const auto& cell : cells_) ui::cancelCurrentImageLoad(*cell->imageView());
}

void PhotoGroupView::presentFromImageView(const std::shared_ptr<ui::View>& fromView,
                                          const std::shared_ptr<ui::View>& container, bool animated,
                                          std::function<void()> completion) {
    // Without a container nothing is shown and the completion is not called.
    if (!container) return;
    isScrollViewInScroll_ = false;
    isCarouselInScroll_ = false;
    fromView_ = fromView;
    toContainerView_ = container;
    std::int64_t page = -1;
    for (std::size_t i = 0; i < groupItems_.size(); ++i) {
        if (fromView && groupItems_[i]->thumbView == fromView) {
            page = static_cast<std::int64_t>(i);
            break;
        }
    }
    // Zero counts as unset and is replaced by the page whose thumbnail is fromView, or stays 0 if
    // none matches. An index the caller has set to something else wins.
    if (fromItemIndex == 0) fromItemIndex = std::max<std::int64_t>(page, 0);

    // Taken before this view joins the container; later the browser itself would be in the
    // picture.
    snapshotImage_ = ui::snapshotImage(*container);
    snapshorImageHideFromView_ = ui::snapshotImage(*container);
    background_->setImage(snapshorImageHideFromView_);
    gfx::ImagePtr veil;
    if (blurEffectBackground_ && snapshorImageHideFromView_) {
        // A wash, not a softened copy: 40 points of blur (in the snapshot's pixels) leave no
        // text or edge of the screen behind readable.
        auto blurred =
            snapshorImageHideFromView_->darkBlurred(kBlurRadius * snapshorImageHideFromView_->scale());
        if (blurred.ok()) veil = *blurred;
    }
    // Plain black stands in when the model is on the older list, the snapshot failed or the blur
    // failed. It is a single point in size, which is why the view stretches its image to fill.
    blurBackground_->setImage(veil ? veil : gfx::Image::filled(gfx::Color::black(), ui::Size{1, 1}));
    blurBackground_->setContentMode(ui::ContentMode::ScaleToFill);

    const auto size = container->bounds().size;
    // setUp sized everything to the screen; the container may have another size, so the frames are
    // set again before the page offsets are worked out from it.
    setFrame(ui::Rect{0, 0, size.width, size.height});
    background_->setFrame(bounds());
    blurBackground_->setFrame(bounds());
    contentView_->setFrame(bounds());
    scrollView_->setFrame(ui::Rect{-kPadding / 2, 0, size.width + kPadding, size.height});
    blurBackground_->setAlpha(0);
    const auto count = static_cast<std::int64_t>(groupItems_.size());
    const std::int64_t start = std::clamp<std::int64_t>(fromItemIndex, 0, count - 1);
    container->addSubview(sharedFrom(this));

    scrollView_->setContentSize(ui::Size{(size.width + kPadding) * static_cast<double>(count), size.height});
    scrollView_->setContentOffset(ui::Point{(size.width + kPadding) * static_cast<double>(start), 0});
    // Called directly because an offset that is already 0 may cause no scroll callback. As
    // isPresented_ is not yet set, the cells are placed but get no items, and no load starts
    // during the opening.
    pageScrolled();
    ui::Animator::setAnimationsEnabled(true);

    auto cell = cellForPage(start);
    const auto item = groupItems_[static_cast<std::size_t>(start)];
    carousel_->reloadData();
    carousel_->scrollToOffset(static_cast<double>(start), false);
    // When the large image is already in memory the page gets its item at once, so the full photo
    // is what grows out of the thumbnail. Items from the library have no URL and skip this.
    if (cell && !item->thumbClippedToTop() && !item->largeImageURL.empty() &&
        ui::WebImageManager::shared()->imageCache()->imageFromMemoryCache(item->largeImageURL)) {
        cell->setItem(item);
    }
    // Otherwise the page borrows the thumbnail's picture for the animation. Its item stays null,
    // which is how pageScrolled knows to fill it in once presented has run.
    if (cell && !cell->item()) {
        cell->imageView()->setImage(item->thumbImage());
        cell->resizeSubviewSize();
        cell->setLargeImageFrame();
    }

    auto weak = ui::weakFrom(this);
    // Swiping is blocked while the photo flies in, as it would move the page away under the
    // animation; presented turns it on again.
    scrollView_->setUserInteractionEnabled(false);
    const double t = animated ? 0.18 : 0;
    const auto from = fromView;
    if (!cell) {
        presented(std::move(completion));
        return;
    }
    std::weak_ptr<PhotoGroupCell> weakCell = cell;
    // The thumbnail shows only part of a tall picture, so the clipping container is animated
    // instead of the image view: it starts cut to the thumbnail's shape and opens to its full
    // height.
    if (item->thumbClippedToTop()) {
        const double d = animated ? 0.25 : 0;
        const auto fitted = cell->imageContainerView()->frame();
        if (from) {
            const auto F = from->convertRectToView(from->bounds(), cell.get());
            // For an 80 by 80 thumbnail and a container fitted to 320 by 1000, k is 0.25 and the
            // starting height 80 / 0.25 = 320. Scaled by k, that covers the thumbnail exactly. The
            // lower bound of 1 avoids dividing by zero.
            const double k = F.size.width / std::max(fitted.size.width, 1.0);
            auto container = cell->imageContainerView();
            container->setFrame(
                ui::Rect{fitted.origin.x, fitted.origin.y, fitted.size.width, F.size.height / k});
            container->setCenter(ui::Point{F.origin.x + F.size.width / 2, F.origin.y + F.size.height / 2});
            container->setTransform(gfx::AffineTransform::makeScale(k, k));
        }
        ui::Animator::animate(d, 0, ui::AnimationOptions::BeginFromCurrentState, [weak] {
            if (auto self = weak.lock()) self->blurBackground_->setAlpha(1);
        });
        ui::Animator::animate(
            d, 0, ui::AnimationOptions::BeginFromCurrentState,
            [weakCell, fitted] {
                if (auto c = weakCell.lock()) {
                    // The scale is undone before the frame is set, because fitted was measured
                    // without it.
                    c->imageContainerView()->setTransform(gfx::AffineTransform::identity());
                    c->imageContainerView()->setFrame(fitted);
                }
            },
            [weak, completion](bool) {
                if (auto self = weak.lock()) self->presented(completion);
            });
        return;
    }
    const auto target = cell->imageContainerView()->bounds();
    if (from) {
        const auto F = from->convertRectToView(from->bounds(), cell->imageContainerView().get());
        // The image view starts at the thumbnail's place, which can lie outside the container, so
        // clipping is off for the flight. The last completion below turns it on again.
        cell->imageContainerView()->setClipsToBounds(false);
        cell->imageView()->setFrame(F);
        cell->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
    }
    // The veil takes as long as both halves of the photo's movement together: 0.18 + 0.18 seconds
    // when animated.
    ui::Animator::animate(2 * t, 0, ui::AnimationOptions::BeginFromCurrentState, [weak] {
        if (auto self = weak.lock()) self->blurBackground_->setAlpha(1);
    });
    ui::Animator::animate(
        t, 0, ui::AnimationOptions::BeginFromCurrentState,
        [weakCell, target] {
            if (auto c = weakCell.lock()) {
                c->imageView()->setFrame(target);
                // Overshoots by one percent; the second animation settles back to the exact size.
                c->imageView()->setTransform(gfx::AffineTransform::makeScale(1.01, 1.01));
            }
        },
        [weak, weakCell, t, completion](bool) {
            ui::Animator::animate(
                t, 0, ui::AnimationOptions::BeginFromCurrentState,
                [weakCell] {
                    if (auto c = weakCell.lock())
                        c->imageView()->setTransform(gfx::AffineTransform::identity());
                },
                [weak, weakCell, completion](bool) {
                    if (auto c = weakCell.lock()) c->imageContainerView()->setClipsToBounds(true);
                    if (auto self = weak.lock()) self->presented(completion);
                });
        });
}

void PhotoGroupView::presented(std::function<void()> completion) {
    // The browser may have been removed during the opening animation; then it must not become
    // active, and the completion is not called.
    if (!superview()) return;
    // Has to be set before pageScrolled, which gives cells their items, and so starts the loads,
    // only when this is true.
    isPresented_ = true;
    pageScrolled();
    scrollView_->setUserInteractionEnabled(true);
    if (completion) completion();
}

void PhotoGroupView::pageScrolled() {
    // Runs first so that cells which have just gone out of range can serve the pages added below.
    updateCellsForReuse();
    const double x = scrollView_->contentOffset().x;
    const double w = scrollView_->bounds().size.width;
    if (!(w > 0)) return;
    // The strip counts its offset in items: 510 points with steps of 340 put it at 1.5, halfway
    // between items 1 and 2.
    carousel_->setScrollOffset(x / w);
    const auto p = static_cast<std::int64_t>(x / w + 0.5);
    const auto count = static_cast<std::int64_t>(groupItems_.size());
    const double pageWidth = bounds().size.width;
    for (std::int64_t i = p - 1; i <= p + 1; ++i) {
        // The current page and its two neighbours are wanted. p is not clamped, so this test also
        // covers the ends and bouncing past them.
        if (i < 0 || i >= count) continue;
        auto cell = cellForPage(i);
        if (!cell) {
            cell = dequeueReusableCell();
            cell->page = i;
            cell->setAccessibilityIdentifier("browser.page." + std::to_string(i));
            auto f = cell->frame();
            // Page 1 of a view 320 wide sits at 340 + 10 = 350. At offset 340 in a pager that
            // starts at -10, that is exactly 0 on screen.
            f.origin.x = (pageWidth + kPadding) * static_cast<double>(i) + kPadding / 2;
            f.size = ui::Size{pageWidth, bounds().size.height};
            cell->setFrame(f);
            if (isPresented_) cell->setItem(groupItems_[static_cast<std::size_t>(i)]);
            scrollView_->addSubview(cell);
        } else if (!cell->item() && isPresented_) {
            // Reaches the cells that were placed before the opening finished.
            cell->setItem(groupItems_[static_cast<std::size_t>(i)]);
        }
    }
    carousel_->setAlpha(0.9);
}

void PhotoGroupView::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (&scroll == scrollView_.get()) pageScrolled();
}

void PhotoGroupView::scrollViewWillBeginDragging(ui::ScrollView& scroll) {
    if (&scroll != scrollView_.get()) return;
    // A finger on the pager makes it the leader. Clearing the strip's flag keeps stripScrolled
    // from writing an offset back while the user drags.
    isScrollViewInScroll_ = true;
    isCarouselInScroll_ = false;
}

void PhotoGroupView::scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) {
    if (&scroll != scrollView_.get()) return;
    if (auto window = ui::Application::shared().keyWindow()) (void)ui::Hud::hideAll(window, false);
    // Without deceleration the scroll ends here; otherwise the flag stays set until
    // scrollViewDidEndDecelerating.
    if (!willDecelerate) isScrollViewInScroll_ = false;
}

void PhotoGroupView::scrollViewWillBeginDecelerating(ui::ScrollView& scroll) {
    if (&scroll == scrollView_.get()) isScrollViewInScroll_ = true;
}

void PhotoGroupView::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    if (&scroll == scrollView_.get()) isScrollViewInScroll_ = false;
}

std::int64_t PhotoGroupView::numberOfItems(ui::CarouselView&) {
    return static_cast<std::int64_t>(groupItems_.size());
}

std::shared_ptr<ui::View> PhotoGroupView::viewForItem(ui::CarouselView& carousel, std::int64_t index,
                                                      std::shared_ptr<ui::View> reusing) {
    auto view = std::dynamic_pointer_cast<ui::ImageView>(reusing);
    if (!view) {
        view = ui::make<ui::ImageView>(ui::Rect{0, 0, 30, 43});
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        // Larger than the 30 by 43 thumbnail and clipped by it, so it covers the whole image. Its
        // opacity dims the items that are not current, and the tag is how later calls find it.
        auto veil = ui::make<ui::View>(ui::Rect{0, 0, 200, 200});
        veil->setBackgroundColor(gfx::Color::black());
        veil->setTag(kVeilTag);
        view->addSubview(veil);
    }
    view->setAccessibilityIdentifier("browser.strip." + std::to_string(index));
    if (index < 0 || index >= static_cast<std::int64_t>(groupItems_.size())) return view;
    const auto item = groupItems_[static_cast<std::size_t>(index)];
    // Records which item the view stands for now; the library callback below compares it before
    // setting a photo.
    view->setAccessibilityLabel(std::to_string(index));
    if (!item->largeImageURL.empty()) {
        ui::setImageWithURL(view, item->largeImageURL, item->thumbImg);
    } else {
        // A reused view may still be loading an earlier item's URL, and that result would replace
        // this thumbnail.
        ui::cancelCurrentImageLoad(*view);
        view->setImage(item->thumbImg);
    }
    if (!item->assetId.empty()) {
        auto found = media::PhotoLibrary::shared()->fetchAssetsWithLocalIdentifiers({item->assetId});
        std::weak_ptr<ui::ImageView> weakView = view;
        const std::string holds = std::to_string(index);
        ImageManager::share().getPhotoWithAsset(
            PickerAsset{found.firstObject()},
            [weakView, holds](gfx::ImagePtr photo, const media::ImageInfo&, bool) {
                auto v = weakView.lock();
                // Strip views are reused: a late photo of an earlier item stays off.
                if (!v || v->accessibilityLabel() != holds) return;
                v->setImage(std::move(photo));
            });
    }
    if (auto veil = view->viewWithTag(kVeilTag))
        veil->setAlpha(index == carousel.currentItemIndex() ? 0 : 0.7);
    return view;
}

void PhotoGroupView::stripScrolled() {
    const double o = carousel_->scrollOffset();
    const auto count = static_cast<std::int64_t>(groupItems_.size());
    const auto n = PhotoPreviewController::nearestStripItem(o, count);
    // Only the direct neighbours are dimmed again, which is enough while the strip moves item by
    // item; stripSelected handles longer jumps itself.
    for (std::int64_t j : {n - 1, n + 1}) {
        if (j < 0 || j >= count) continue;
        if (auto v = carousel_->itemView(j)) {
            if (auto veil = v->viewWithTag(kVeilTag)) veil->setAlpha(0.7);
        }
    }
    if (auto v = carousel_->itemView(n)) {
        if (auto veil = v->viewWithTag(kVeilTag)) veil->setAlpha(0);
    }
    // Only when the strip leads. pageScrolled also moves the strip, and answering that here would
    // snap a pager dragged to 1.3 pages back to page 1.
    if (isCarouselInScroll_) {
        scrollView_->setContentOffset(ui::Point{static_cast<double>(n) * scrollView_->frame().size.width, 0});
    }
}

void PhotoGroupView::stripSelected(std::int64_t index) {
    const auto current = carousel_->currentItemIndex();
    if (index != current) {
        // A jump from item 0 to item 5 passes by the neighbour dimming in stripScrolled, so the
        // old item is dimmed here. Its view may be null when it is scrolled out of the strip.
        if (auto v = carousel_->itemView(current)) {
            if (auto veil = v->viewWithTag(kVeilTag)) veil->setAlpha(0.7);
        }
    }
    // The pager's frame width is one paging step, gap included, so the index times that width is
    // the page's offset.
    scrollView_->setContentOffset(ui::Point{static_cast<double>(index) * scrollView_->frame().size.width, 0});
}

void PhotoGroupView::dismiss() {
    if (auto window = ui::Application::shared().keyWindow()) (void)ui::Hud::hideAll(window, false);
    dismissAnimated(true, nullptr);
}

bool PhotoGroupView::handleBack() {
    // A second press during the closing animation starts nothing, but is still reported as
    // handled.
    if (!isClosing_) dismiss();
    return true;
}

void PhotoGroupView::removeFromContainer() {
    // The container may hold the last reference; keeping one here stops the view from being
    // destroyed in the middle of its own removal.
    auto keep = sharedFrom(this);
    removeFromSuperview();
}

void PhotoGroupView::dismissAnimated(bool animated, std::function<void()> completion) {
    ui::Animator::setAnimationsEnabled(true);
    const auto p = currentPage();
    auto cell = cellForPage(p);
    const auto item = groupItems_[static_cast<std::size_t>(p)];
    // The page that was opened returns to the view it came from, if that still exists. Other pages
    // go to their own item's thumbnail, which may be null.
    std::shared_ptr<ui::View> target = p == fromItemIndex ? fromView_.lock() : item->thumbView;
    cancelAllImageLoad();
    // With the flag cleared, scrolling hands out no more items, and double tap, long press and new
    // drags do nothing during the close. isClosing_ holds off handleBack.
    isPresented_ = false;
    isClosing_ = true;
    const bool clipped = showsPartOfItsHeight(target.get());
    auto weak = ui::weakFrom(this);
    if (cell) {
        ui::Animator::performWithoutAnimation([&] {
            if (clipped) {
                auto container = cell->imageContainerView();
                const auto f = container->frame();
                // For a cut thumbnail the container shrinks from its top edge. Moving the anchor
                // point alone would shift the container, so its frame is put back right after.
                container->setAnchorPoint(ui::Point{0.5, 0});
                container->setFrame(f);
            }
            cell->progressLayer()->setHidden(true);
        });
    }
    // With no thumbnail on screen to fly back to, the browser fades out while the pages shrink to
    // 95 percent.
    if (!target || !target->window() || !cell) {
        background_->setImage(snapshotImage_);
        ui::Animator::animate(
            animated ? 0.25 : 0, 0,
            ui::AnimationOptions::CurveEaseOut | ui::AnimationOptions::BeginFromCurrentState,
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                self->setAlpha(0);
                self->scrollView_->setTransform(gfx::AffineTransform::makeScale(0.95, 0.95));
                self->scrollView_->setAlpha(0);
                self->blurBackground_->setAlpha(0);
            },
            [weak, completion](bool) {
                auto self = weak.lock();
                if (!self) return;
                self->scrollView_->setTransform(gfx::AffineTransform::identity());
                self->removeFromContainer();
                self->cancelAllImageLoad();
                if (completion) completion();
            });
        return;
    }
    if (p != fromItemIndex) {
        background_->setImage(snapshotImage_);
        ui::Animator::transition(background_, animated ? 0.25 : 0, ui::AnimationOptions::CurveEaseOut, [] {});
    } else {
        background_->setImage(snapshorImageHideFromView_);
    }
    // Scrolls a tall photo to its top, the edge that the shrinking container is anchored to.
    if (clipped) cell->setContentOffset(ui::Point{0, 0});
    std::weak_ptr<PhotoGroupCell> weakCell = cell;
    std::weak_ptr<ui::View> weakTarget = target;
    ui::Animator::animate(
        animated ? 0.2 : 0, 0,
        ui::AnimationOptions::CurveEaseOut | ui::AnimationOptions::BeginFromCurrentState,
        [weak, weakCell, weakTarget, clipped] {
            auto self = weak.lock();
            auto c = weakCell.lock();
            auto v = weakTarget.lock();
            if (!self || !c || !v) return;
            self->blurBackground_->setAlpha(0);
            self->carousel_->setAlpha(0);
            auto container = c->imageContainerView();
            if (clipped) {
                const auto F = v->convertRectToView(v->bounds(), c.get());
                const double width = container->bounds().size.width;
                const double k = F.size.width / std::max(width, 1.0) * c->zoomScale();
                // The reverse of the opening: at zoom 1, an 80 by 80 thumbnail and a container 320
                // wide give height 320 and k = 0.25, so the container ends up covering the
                // thumbnail.
                double height = F.size.height / F.size.width * width;
                // A thumbnail of zero size gives 0 / 0; the container then keeps its height.
                if (std::isnan(height)) height = container->bounds().size.height;
                container->setBounds(ui::Rect{0, 0, width, height});
                container->setCenter(ui::Point{F.origin.x + F.size.width / 2, F.origin.y});
                container->setTransform(gfx::AffineTransform::makeScale(k, k));
            } else {
                const auto F = v->convertRectToView(v->bounds(), container.get());
                container->setClipsToBounds(false);
                // Takes over the thumbnail's own content mode, so that the landed photo is cropped
                // as the thumbnail is.
                c->imageView()->setContentMode(v->contentMode());
                c->imageView()->setFrame(F);
            }
        },
        [weak, weakCell, animated, completion](bool) {
            // Once the photo has landed, the whole browser fades and uncovers the real thumbnail;
            // only then is it removed.
            ui::Animator::animate(
                animated ? 0.15 : 0, 0, ui::AnimationOptions::CurveLinear,
                [weak] {
                    if (auto self = weak.lock()) self->setAlpha(0);
                },
                [weak, weakCell, completion](bool) {
                    if (auto c = weakCell.lock())
                        c->imageContainerView()->setAnchorPoint(ui::Point{0.5, 0.5});
                    if (auto self = weak.lock()) self->removeFromContainer();
                    if (completion) completion();
                });
        });
}

void PhotoGroupView::doubleTap(ui::Point p) {
    if (!isPresented_) return;
    auto cell = cellForPage(currentPage());
    if (!cell) return;
    // A page that is zoomed in goes back to its normal size, wherever the tap falls.
    if (cell->zoomScale() > 1) {
        cell->setZoomScale(1, true);
        return;
    }
    const double z = cell->maximumZoomScale();
    // The area to show is the page divided by the largest zoom, centred on the tap: 320 by 568 at
    // 3 gives about 107 by 189. While a photo is still loading the limit is 1, the area is the
    // whole page and nothing is magnified.
    const double w = bounds().size.width / z;
    const double h = bounds().size.height / z;
    cell->zoomToRect(ui::Rect{p.x - w / 2, p.y - h / 2, w, h}, true);
}

void PhotoGroupView::longPress() {
    if (!isPresented_) return;
    auto cell = cellForPage(currentPage());
    if (!cell || !cell->imageView()->image()) return;
    ui::ShareItem item;
    item.image = cell->imageView()->image();
    // A downloaded photo is shared as the bytes that came, when they are a JPEG, GIF or PNG.
    if (cell->item() && cell->item()->assetId.empty() && !cell->item()->largeImageURL.empty()) {
        // Looks up the disk cache under the photo's URL. If there are no bytes or their format is
        // not recognised, the image on screen is shared instead.
        if (auto data =
                ui::WebImageManager::shared()->imageCache()->diskDataForKey(cell->item()->largeImageURL)) {
            if (auto format = gfx::imageDataFormat(*data); !format.empty()) {
                item.data = std::move(*data);
                item.dataUti = std::move(format);
                // Cleared so that the item carries the original bytes alone and not the decoded
                // image as well.
                item.image = nullptr;
            }
        }
    }
    auto sheet = std::make_shared<ui::ActivityViewController>(std::vector<ui::ShareItem>{item});
    sheet->sourceView = sharedFrom(this);
    // The controller around the container is asked first, then the browser's own chain of
    // superviews. If neither has one, no sheet appears.
    auto presenter = owningController(toContainerView_.lock());
    if (!presenter) presenter = owningController(sharedFrom(this));
    if (presenter) presenter->present(sheet, true);
}

void PhotoGroupView::pan(ui::PanGestureRecognizer& g) {
    const auto location = g.locationInView(this);
    switch (g.state()) {
        case ui::GestureState::Began:
            // The point (0, 0) means that no drag is under way. One that begins before the opening
            // has finished is thus ignored by Changed and Ended until the finger lifts.
            panGestureBeginPoint_ = isPresented_ ? location : ui::Point{0, 0};
            return;
        case ui::GestureState::Changed: {
            if (panGestureBeginPoint_.x == 0 && panGestureBeginPoint_.y == 0) return;
            const double dy = location.y - panGestureBeginPoint_.y;
            auto f = scrollView_->frame();
            // The pager follows the finger by the distance from where the drag began, while the
            // strip stays in place.
            f.origin.y = dy;
            scrollView_->setFrame(f);
            const double a = backgroundAlphaForDrag(dy);
            auto weak = ui::weakFrom(this);
            // A short animation from the current state smooths the steps between touch events.
            ui::Animator::animate(0.1, 0,
                                  ui::AnimationOptions::CurveLinear |
                                      ui::AnimationOptions::BeginFromCurrentState |
                                      ui::AnimationOptions::AllowUserInteraction,
                                  [weak, a] {
                                      if (auto self = weak.lock()) self->blurBackground_->setAlpha(a);
                                  });
            return;
        }
        case ui::GestureState::Ended: {
            if (panGestureBeginPoint_.x == 0 && panGestureBeginPoint_.y == 0) return;
            const double v = g.velocityInView(this).y;
            const double dy = location.y - panGestureBeginPoint_.y;
            const auto decision = dragDecision(dy, v);
            auto weak = ui::weakFrom(this);
            if (decision.close) {
                cancelAllImageLoad();
                // The same closing state as in dismissAnimated: no new items are handed out, and
                // handleBack starts no second close.
                isPresented_ = false;
                isClosing_ = true;
                const auto f = scrollView_->frame();
                // The way left until the pages are out of sight. In a view 568 high, dragged up by
                // 130, it is -130 + 568 = 438; at 1500 points a second the throw takes about 0.23
                // seconds.
                const double distance =
                    decision.upward ? f.origin.y + f.size.height : bounds().size.height - f.origin.y;
                const bool up = decision.upward;
                ui::Animator::animate(
                    throwDuration(distance, v), 0,
                    ui::AnimationOptions::CurveLinear | ui::AnimationOptions::BeginFromCurrentState,
                    [weak, up] {
                        auto self = weak.lock();
                        if (!self) return;
                        self->blurBackground_->setAlpha(0);
                        auto frame = self->scrollView_->frame();
                        frame.origin.y = up ? -frame.size.height : self->bounds().size.height;
                        self->scrollView_->setFrame(frame);
                    },
                    [weak](bool) {
                        if (auto self = weak.lock()) self->removeFromContainer();
                    });
                background_->setImage(snapshotImage_);
                ui::Animator::transition(background_, 0.3, ui::AnimationOptions::CurveEaseInOut, [] {});
            } else {
                // Neither far nor fast enough, as with 80 points at 300 a second: the pages return
                // to the top and the veil to full strength, with the release speed passed into the
                // spring.
                ui::Animator::animateSpring(
                    0.4, 0, ui::SpringParameters{0.9, v / 1000},
                    ui::AnimationOptions::AllowUserInteraction | ui::AnimationOptions::BeginFromCurrentState,
                    [weak] {
                        auto self = weak.lock();
                        if (!self) return;
                        auto frame = self->scrollView_->frame();
                        frame.origin.y = 0;
                        self->scrollView_->setFrame(frame);
                        self->blurBackground_->setAlpha(1);
                    });
            }
            return;
        }
        case ui::GestureState::Cancelled: {
            // An interrupted drag is undone at once, without animation and whatever its distance.
            auto f = scrollView_->frame();
            f.origin.y = 0;
            scrollView_->setFrame(f);
            blurBackground_->setAlpha(1);
            return;
        }
        default:
            return;
    }
}

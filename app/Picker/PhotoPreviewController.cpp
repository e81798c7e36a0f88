/*
 * Shows photos full screen, one zoomable page each, with either select, original-size and done
 * bars around them or, when isBottomGuidePhoto is set, a back and delete bar and a thumbnail
 * strip. The page scroller leads: its scroll callback turns the offset into currentIndex, from
 * which the bars and the strip are brought up to date. The strip moves the pages in return while
 * isCarouselInScroll_ is set, so the two scrollers do not drive each other in a loop. The choice
 * itself lives in the picker, as a list of models and a list of assets that have to be changed
 * together. The models must be in place before the view loads, or the picker's current selection
 * is taken instead.
 */
#include "Picker/PhotoPreviewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Picker/ImageManager.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PhotoPickerController.h"
#include "Picker/PickerViews.h"
#include "Picker/UIImage+MyBundle.h"
#include "Picker/UIView+Layout.h"
#include "foundation/DateFormatter.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/CollectionViewLayout.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "webimage/ImageView+WebCache.h"

namespace {

// Marks the dark cover inside a strip item, so that viewForItem and stripDidScroll can find it
// again in a plain image view and change its alpha.
constexpr std::int64_t kCoverTag = 100;
const gfx::Color kBarColor = gfx::Color::rgba(34 / 255.0, 34 / 255.0, 34 / 255.0);

}  // namespace

// --- page cell ------------------------------------------------------------------

void PhotoPreviewCell::setUp() {
    ui::CollectionViewCell::setUp();
    setBackgroundColor(gfx::Color::black());
    scrollView_ = makeView<ui::ScrollView>(bounds());
    scrollView_->setMinimumZoomScale(1.0);
    // The same 2.5 divides the page size in doubleTap, so a change to one needs the other changed
    // too.
    scrollView_->setMaximumZoomScale(2.5);
    scrollView_->setScrollsToTop(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setAlwaysBounceVertical(false);
    // The cell owns the scroll view and the recognizers, so they get a weak pointer back; a strong
    // one would form a cycle and the cell would not be freed.
    auto weak = ui::weakFrom(this);
    scrollView_->setDelegate(weak);
    contentView()->addSubview(scrollView_);
    // The container is the view that zooms. The picture and its date label both sit inside it, so
    // they scale and move as one.
    imageContainerView_ = makeView<ui::View>();
    imageContainerView_->setClipsToBounds(true);
    scrollView_->addSubview(imageContainerView_);
    imageView_ = makeView<ui::ImageView>();
    imageView_->setBackgroundColor(gfx::Color::white(1, 0.5));
    imageView_->setClipsToBounds(true);
    imageView_->setAccessibilityIdentifier("picker.preview.photo");
    imageContainerView_->addSubview(imageView_);
    creatTimeLabel_ = makeView<ui::Label>();
    creatTimeLabel_->setFont(gfx::Font::systemFont(15));
    creatTimeLabel_->setTextColor(gfx::Color::white());
    creatTimeLabel_->setTextAlignment(gfx::TextAlignment::Right);
    imageView_->addSubview(creatTimeLabel_);

    auto single = std::make_shared<ui::TapGestureRecognizer>();
    single->addTarget(weak, [weak](ui::GestureRecognizer&) {
        auto self = weak.lock();
        if (self && self->singleTapGestureBlock) {
            // The block is copied before the call because it may lead to singleTapGestureBlock
            // being replaced or cleared while it still runs.
            auto block = self->singleTapGestureBlock;
            block();
        }
    });
    auto twice = std::make_shared<ui::TapGestureRecognizer>();
    twice->numberOfTapsRequired = 2;
    twice->addTarget(weak, [weak](ui::GestureRecognizer& g) {
        auto self = weak.lock();
        // The point is taken in the picture's own coordinates, which match the container's because
        // the picture fills it from the origin; zoomToRect is given its rectangle in that space.
        if (self) self->doubleTap(g.locationInView(self->imageView_.get()));
    });
    // A single tap waits until a double tap has been ruled out; otherwise each double tap to zoom
    // would also show or hide the bars.
    single->requireGestureRecognizerToFail(twice);
    ui::addGestureRecognizer(*this, single);
    ui::addGestureRecognizer(*this, twice);
}

std::shared_ptr<ui::ScrollView> PhotoPreviewCell::scrollView() {
    return scrollView_;
}
std::shared_ptr<ui::View> PhotoPreviewCell::imageContainerView() {
    return imageContainerView_;
}
std::shared_ptr<ui::ImageView> PhotoPreviewCell::imageView() {
    return imageView_;
}
std::shared_ptr<ui::Label> PhotoPreviewCell::creatTimeLabel() {
    return creatTimeLabel_;
}

void PhotoPreviewCell::setModel(const AssetModelPtr& model) {
    // A request started for another photo is cancelled before the page takes the new one. request_
    // is not reset on delivery, so the id passed here may belong to a request that has already
    // finished.
    if (request_ != media::kInvalidImageRequestId && model != model_) {
        ImageManager::manager().cancelImageRequest(request_);
        request_ = media::kInvalidImageRequestId;
    }
    model_ = model;
    // The zoom goes back to 1 before resizeSubviews runs, because the frames computed there are
    // meant for scale 1, and a reused page must not keep the previous photo's zoom.
    scrollView_->setZoomScale(1.0, false);
    if (!model) return;
    char text[256];
    auto weak = ui::weakFrom(this);
    // The callback holds the model weakly and compares it with the page's current one, so a late
    // load neither keeps the model alive nor lays out a page that has moved on.
    std::weak_ptr<AssetModel> shown = model;
    // A photo known by a web address brings its time as ready text in photoTime; a library photo
    // gets its day from the asset's creation date further down.
    if (const auto* address = addressAsset(model->asset)) {
        std::snprintf(text, sizeof text, "拍摄于 %s", model->photoTime.c_str());
        creatTime_ = text;
        ui::setImageWithURL(imageView_, *address, nullptr, [weak, shown](const ui::WebImageResult&) {
            auto self = weak.lock();
            if (self && self->model_ == shown.lock()) self->resizeSubviews();
        });
        // Laid out at once so that the date label and frame are right while the picture loads; the
        // callback repeats it when the picture's real proportions are known.
        resizeSubviews();
        return;
    }
    // The date stays empty when there is no library asset or it has no creation date, and the
    // label then shows just the words before it.
    std::string date;
    if (auto asset = libraryAsset(model->asset); asset && asset->creationDate) {
        date = fnd::DateFormatter("yyyy-MM-dd").format(*asset->creationDate);
    }
    std::snprintf(text, sizeof text, "拍摄于 %s", date.c_str());
    creatTime_ = text;
    // This page may have shown a web picture before. Its load is stopped first, so that it can't
    // arrive later and cover the library photo.
    ui::cancelCurrentImageLoad(*imageView_);
    imageView_->setImage(nullptr);
    request_ = ImageManager::manager().getPhotoWithAsset(
        model->asset, [weak, shown](gfx::ImagePtr photo, const media::ImageInfo&, bool) {
            auto self = weak.lock();
            // A page reused for another photo keeps only that photo's deliveries.
            if (!self || self->model_ != shown.lock()) return;
            self->imageView_->setImage(std::move(photo));
            self->resizeSubviews();
        });
    resizeSubviews();
}

void PhotoPreviewCell::resizeSubviews() {
    // Fits the picture to the page width and derives the height from its proportions. On a 400 by
    // 800 page, a 1000 by 3000 picture becomes 1200 high, starts at the top and scrolls; a 1000 by
    // 500 one becomes 200 high and is centred at y 300. The size used is remembered so that
    // layoutSubviews can tell when this has to run again.
    laidOutSize_ = bounds().size;
    const double W = bounds().size.width;
    const double H = bounds().size.height;
    const auto image = imageView_->image();
    const double w = image ? image->size().width : 0;
    const double h = image ? image->size().height : 0;
    ui::Rect frame{0, 0, W, 0};
    if (w > 0 && h / w > H / W) {
        frame.size.height = std::floor(h * W / w);
    } else {
        // Without a picture the height is NaN. The test is written as not at least 1, since NaN
        // fails every comparison; it therefore catches both NaN and tiny heights, and the
        // container takes the full page height.
        double height = w > 0 ? h / w * W : NAN;
        if (!(height >= 1)) height = H;
        frame.size.height = std::floor(height);
        frame.origin.y = (H - frame.size.height) / 2;
    }
    // A picture at most one point taller than the page is cut to the page height, so that a
    // rounding remainder does not make the page scroll: 668 on a page of 667 becomes 667.
    if (frame.size.height > H && frame.size.height - H <= 1) frame.size.height = H;
    imageContainerView_->setFrame(frame);
    scrollView_->setContentSize(ui::Size{W, std::max(frame.size.height, H)});
    // A new picture or page size starts from the top, whatever the offset was before.
    scrollView_->setContentOffset(ui::Point{0, 0});
    scrollView_->setAlwaysBounceVertical(frame.size.height > H);
    imageView_->setFrame(imageContainerView_->bounds());
    const auto imageSize = imageView_->bounds().size;
    // The date sits in the bottom 30 points of the picture, not of the page; its right-aligned
    // text ends 15 points before the edge.
    creatTimeLabel_->setFrame(ui::Rect{0, imageSize.height - 30, imageSize.width - 15, 30});
    creatTimeLabel_->setText(creatTime_);
}

void PhotoPreviewCell::doubleTap(ui::Point point) {
    // A zoomed page goes back to scale 1. Otherwise the area to magnify is the page size divided
    // by 2.5, centred on the tap: on a 400 by 800 page, a tap at (200, 400) gives a 160 by 320
    // rectangle at (120, 240).
    if (scrollView_->zoomScale() > 1.0) {
        scrollView_->setZoomScale(1.0, true);
        return;
    }
    const double w = bounds().size.width / 2.5;
    const double h = bounds().size.height / 2.5;
    scrollView_->zoomToRect(ui::Rect{point.x - w / 2, point.y - h / 2, w, h}, true);
}

std::shared_ptr<ui::View> PhotoPreviewCell::viewForZooming(ui::ScrollView&) {
    return imageContainerView_;
}

void PhotoPreviewCell::scrollViewDidZoom(ui::ScrollView& scroll) {
    // Zooming changes the size the container takes up, and resizeSubviews placed it for scale 1,
    // so the centre is worked out again at each zoom step.
    imageContainerView_->setCenter(zoomedContentCenter(scroll));
}

void PhotoPreviewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    scrollView_->setFrame(bounds());
    // The page may get its photo before its size: a picture of a posted record is usually in the
    // memory cache already (the composer showed it) and arrives inside setModel, which laid it
    // out for no size at all. It is laid out again for the size the page takes.
    if (bounds().size != laidOutSize_) resizeSubviews();
}

// --- page -----------------------------------------------------------------------

void PhotoPreviewController::setPhotos(std::vector<gfx::ImagePtr> photos) {
    photos_ = std::move(photos);
    // Stays true even for an empty list. It decides whether select and rightBtnOnClick also change
    // the picker's asset list; the photos themselves are just handed back in the callbacks.
    photosSet_ = true;
    if (carousel_) carousel_->reloadData();
}

AssetModelPtr PhotoPreviewController::currentModel() const {
    // The index can lie past the last page during an overscroll, and there may be no models at
    // all. Both give null, which callers have to check.
    if (currentIndex < 0 || currentIndex >= static_cast<std::int64_t>(models.size())) return nullptr;
    return models[static_cast<std::size_t>(currentIndex)];
}

std::int64_t PhotoPreviewController::pageForOffset(double offsetX, double pageWidth) {
    // Half a page is added before the cut to a whole number, so the page covering more of the
    // screen wins: at width 400, offset 190 gives 0 and 210 gives 1. A width of zero or NaN gives
    // 0. The upper end is not limited here: three pages pulled to 1010 give 3, which currentModel
    // answers with null.
    if (!(pageWidth > 0)) return 0;
    return static_cast<std::int64_t>((offsetX + pageWidth * 0.5) / pageWidth);
}

std::int64_t PhotoPreviewController::nearestStripItem(double o, std::int64_t count) {
    // Rounds the strip's fractional position to an item, with an exact half going down: 1.5 gives
    // 1 and 1.6 gives 2. Positions beyond either end give the first or last item, and an empty
    // strip gives 0, not -1.
    if (o <= 0.5) return 0;
    if (o >= static_cast<double>(count - 1)) return std::max<std::int64_t>(count - 1, 0);
    const double whole = std::floor(o);
    return static_cast<std::int64_t>(whole) + (o - whole > 0.5 ? 1 : 0);
}

void PhotoPreviewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    isScrollViewInScroll_ = false;
    isCarouselInScroll_ = false;
    // currentNum_ is the strip's own position, the one deletion works from; it starts on the page
    // the caller asked for.
    currentNum_ = currentIndex;
    auto picker = pickerOf(*this);
    // With no models given, the page list is filled from the picker's selection and shares its
    // model objects. Deselecting a photo later takes it out of the picker's list while its page
    // stays here. assetsTemp_ holds the assets in page order, so a photo selected again can have
    // its asset put back.
    if (models.empty() && picker) {
        models = picker->selectedModels;
        assetsTemp_ = picker->selectedAssets();
        isSelectOriginalPhoto = picker->isSelectOriginalPhoto;
    }
    // The pages are added first so that the bars and the strip lie above them.
    configCollectionView();
    if (isBottomGuidePhoto) {
        configStrip();
        view()->addSubview(customNavigationBar());
    } else {
        configCustomNaviBar();
        configBottomToolBar();
    }
}

void PhotoPreviewController::configCollectionView() {
    const auto size = view()->bounds().size;
    auto layout = std::make_shared<ui::FlowLayout>();
    layout->scrollDirection = ui::ScrollDirection::Horizontal;
    // Items as large as the view with no spacing put page i at exactly i times the width, which
    // jumpToPage and pageForOffset both count on.
    layout->itemSize = size;
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 0;
    collectionView_ = makeView<ui::CollectionView>(ui::Rect{0, 0, size.width, size.height}, layout);
    collectionView_->setBackgroundColor(gfx::Color::black());
    collectionView_->setPagingEnabled(true);
    collectionView_->setScrollsToTop(false);
    collectionView_->setShowsHorizontalScrollIndicator(false);
    collectionView_->setContentOffset(ui::Point{0, 0});
    // The full width is set now, so that the jump in viewWillAppear lands inside the content:
    // three pages of 400 make 1200.
    collectionView_->setContentSize(ui::Size{size.width * static_cast<double>(models.size()), 0});
    auto weak = ui::weakFrom(this);
    collectionView_->setDataSource(weak);
    collectionView_->setDelegate(weak);
    collectionView_->registerClass<PhotoPreviewCell>("PhotoPreviewCell");
    collectionView_->setAccessibilityIdentifier("picker.preview.pages");
    view()->addSubview(collectionView_);
}

void PhotoPreviewController::configStrip() {
    const auto size = view()->bounds().size;
    carousel_ = makeThumbnailStrip(size, "picker.preview.strip");
    auto weak = ui::weakFrom(this);
    carousel_->setDataSource(weak);
    // Both scroll flags are handed over by pointer. The code here just clears isCarouselInScroll_,
    // so the true value that lets stripDidScroll move the pages has to come through this
    // connection.
    connectThumbnailStrip(
        *carousel_, weak, &PhotoPreviewController::stripDidScroll, &PhotoPreviewController::stripItemTapped,
        &PhotoPreviewController::isScrollViewInScroll_, &PhotoPreviewController::isCarouselInScroll_);
    view()->addSubview(carousel_);
    carousel_->reloadData();
}

std::shared_ptr<ui::View> PhotoPreviewController::customNavigationBar() {
    // Built on the first call and kept, so later calls return the same bar with its buttons
    // already connected.
    if (customNavigationBar_) return customNavigationBar_;
    const double W = ui::Screen::main().bounds.size.width;
    customNavigationBar_ = makeView<ui::View>(ui::Rect{0, 0, W, 64});
    customNavigationBar_->setBackgroundColor(gfx::Color::white());
    auto weak = ui::weakFrom(this);
    auto left = makeView<ui::Button>(ui::Rect{0, 32, 50, 20});
    left->setTitle("返回");
    left->titleLabel()->setFont(gfx::Font::systemFont(17));
    left->setTitleColor(gfx::Color::black());
    left->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->leftBtnOnClick();
        },
        ui::ControlEvent::TouchUpInside);
    auto right = makeView<ui::Button>(ui::Rect{W - 50, 32, 50, 20});
    right->setTitle("删除");
    right->titleLabel()->setFont(gfx::Font::systemFont(17));
    right->setTitleColor(gfx::Color::rgba(254 / 255.0, 190 / 255.0, 0));
    right->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->rightBtnOnClick();
        },
        ui::ControlEvent::TouchUpInside);
    customNavigationBar_->addSubview(left);
    customNavigationBar_->addSubview(right);
    return customNavigationBar_;
}

void PhotoPreviewController::configCustomNaviBar() {
    const double W = view()->bounds().size.width;
    auto weak = ui::weakFrom(this);
    naviBar_ = makeView<ui::View>(ui::Rect{0, 0, W, 64});
    naviBar_->setBackgroundColor(kBarColor);
    naviBar_->setAlpha(0.7);
    backButton_ = makeView<ui::Button>(ui::Rect{0, 10, 44, 44});
    backButton_->setImage(imageNamedFromMyBundle("navi_back.png"));
    backButton_->setAccessibilityIdentifier("picker.preview.back");
    backButton_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->back();
        },
        ui::ControlEvent::TouchUpInside);
    // Made for the bar layout but not for the strip. A null selectButton_ is therefore what turns
    // refreshNaviBarAndBottomBarState and select into no-ops in strip mode.
    selectButton_ = makeView<ui::Button>(ui::Rect{W - 54, 10, 42, 42});
    selectButton_->setImage(imageNamedFromMyBundle("photo_def_photoPickerVc.png"));
    selectButton_->setImage(imageNamedFromMyBundle("photo_sel_photoPickerVc.png"),
                            ui::ControlState::Selected);
    selectButton_->setAccessibilityIdentifier("picker.preview.select");
    selectButton_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->select();
        },
        ui::ControlEvent::TouchUpInside);
    naviBar_->addSubview(backButton_);
    naviBar_->addSubview(selectButton_);
    // The notice goes in before the bar and so lies beneath it; select passes it on to the picker.
    notifierBar_ = makeRecordedNotice();
    view()->addSubview(notifierBar_);
    view()->addSubview(naviBar_);
}

void PhotoPreviewController::configBottomToolBar() {
    auto picker = pickerOf(*this);
    const auto size = view()->bounds().size;
    auto weak = ui::weakFrom(this);
    toolBar_ = makeView<ui::View>(ui::Rect{0, size.height - 44, size.width, 44});
    toolBar_->setBackgroundColor(kBarColor);
    toolBar_->setAlpha(0.7);
    // Without a picker, or when it does not allow originals, the button and its size label stay
    // null, so code that uses them must test the button first.
    if (picker && picker->allowPickingOriginalPhoto) {
        originalPhotoButton_ = makeView<ui::Button>(ui::Rect{5, 0, 120, 44});
        originalPhotoButton_->setImageEdgeInsets(ui::EdgeInsets{0, -8, 0, 0});
        originalPhotoButton_->setContentEdgeInsets(ui::EdgeInsets{0, -50, 0, 0});
        originalPhotoButton_->setBackgroundColor(gfx::Color::clear());
        originalPhotoButton_->titleLabel()->setFont(gfx::Font::systemFont(13));
        originalPhotoButton_->setTitle("原图");
        originalPhotoButton_->setTitle("原图", ui::ControlState::Selected);
        originalPhotoButton_->setTitleColor(gfx::Color::lightGray());
        originalPhotoButton_->setTitleColor(gfx::Color::white(), ui::ControlState::Selected);
        originalPhotoButton_->setImage(imageNamedFromMyBundle("preview_original_def.png"));
        originalPhotoButton_->setImage(imageNamedFromMyBundle("photo_original_sel.png"),
                                       ui::ControlState::Selected);
        originalPhotoButton_->setAccessibilityIdentifier("picker.preview.original");
        originalPhotoButton_->addTarget(
            weak,
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->originalPhotoButtonClick();
            },
            ui::ControlEvent::TouchUpInside);
        originalPhotoLable_ = makeView<ui::Label>(ui::Rect{60, 0, 70, 44});
        originalPhotoLable_->setTextAlignment(gfx::TextAlignment::Left);
        originalPhotoLable_->setFont(gfx::Font::systemFont(13));
        originalPhotoLable_->setTextColor(gfx::Color::white());
        originalPhotoLable_->setBackgroundColor(gfx::Color::clear());
        // The size label is a child of the button, so hiding the button on a video page hides the
        // label with it.
        originalPhotoButton_->addSubview(originalPhotoLable_);
        if (isSelectOriginalPhoto) showPhotoBytes();
        toolBar_->addSubview(originalPhotoButton_);
    }
    okButton_ = makeDoneButton(size.width, picker.get(), "picker.preview.done");
    okButton_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->okButtonClick();
        },
        ui::ControlEvent::TouchUpInside);
    toolBar_->addSubview(okButton_);
    numberImageView_ = makeView<ui::ImageView>(ui::Rect{size.width - 80, 9, 26, 26});
    numberImageView_->setImage(imageNamedFromMyBundle("photo_number_icon.png"));
    numberImageView_->setHidden(true);
    numberLable_ = makeView<ui::Label>(ui::Rect{size.width - 80, 9, 26, 26});
    numberLable_->setFont(gfx::Font::systemFont(16));
    numberLable_->setTextColor(gfx::Color::white());
    numberLable_->setTextAlignment(gfx::TextAlignment::Center);
    numberLable_->setHidden(true);
    toolBar_->addSubview(numberImageView_);
    toolBar_->addSubview(numberLable_);
    view()->addSubview(toolBar_);
    // Has to come last and after configCustomNaviBar: the refresh returns early without
    // selectButton_, and it fills in the views created above.
    refreshNaviBarAndBottomBarState();
}

void PhotoPreviewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    ui::Application::shared().setStatusBarHidden(true, false);
    // The pages start at offset 0, so the first page needs no jump.
    if (currentIndex != 0 && collectionView_) jumpToPage(currentIndex);
    if (!isBottomGuidePhoto) {
        refreshNaviBarAndBottomBarState();
    } else {
        // The strip layout keeps the status bar, which undoes the hiding a few lines above.
        ui::Application::shared().setStatusBarHidden(false, false);
    }
}

void PhotoPreviewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Undoes viewWillAppear on every way out, since the next screen relies on both bars being
    // visible again.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    ui::Application::shared().setStatusBarHidden(false, false);
}

std::int64_t PhotoPreviewController::numberOfItems(ui::CollectionView&, std::int64_t) {
    return static_cast<std::int64_t>(models.size());
}

std::shared_ptr<ui::CollectionViewCell> PhotoPreviewController::cellForItem(ui::CollectionView& view,
                                                                            const ui::IndexPath& indexPath) {
    auto cell = view.dequeueReusableCell("PhotoPreviewCell", indexPath);
    auto page = std::dynamic_pointer_cast<PhotoPreviewCell>(cell);
    const auto row = static_cast<std::size_t>(indexPath.item());
    // A row past the end, or a cell of another type, is returned as it is, without a model.
    if (!page || row >= models.size()) return cell;
    page->setModel(models[row]);
    page->setAccessibilityIdentifier("picker.preview.page");
    // Set once per cell, as a reused cell still has it. The controller owns the pages, so the
    // block holds it weakly.
    if (!page->singleTapGestureBlock) {
        auto weak = ui::weakFrom(this);
        page->singleTapGestureBlock = [weak] {
            if (auto self = weak.lock()) self->singleTap();
        };
    }
    return cell;
}

void PhotoPreviewController::jumpToPage(std::int64_t index) {
    // Moves the pages without animation and leaves currentIndex to scrollViewDidScroll.
    if (!collectionView_) return;
    collectionView_->setContentOffset(ui::Point{view()->bounds().size.width * static_cast<double>(index), 0});
}

void PhotoPreviewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (&scroll != collectionView_.get()) return;
    const double width = view()->bounds().size.width;
    currentIndex = pageForOffset(scroll.contentOffset().x, width);
    // The strip is given the whole page index, so it steps from item to item and does not glide
    // along with the finger.
    if (carousel_) carousel_->scrollToOffset(static_cast<double>(currentIndex), false);
    if (!isBottomGuidePhoto) refreshNaviBarAndBottomBarState();
}

void PhotoPreviewController::scrollViewWillBeginDragging(ui::ScrollView& scroll) {
    if (&scroll != collectionView_.get()) return;
    isScrollViewInScroll_ = true;
    // A finger on the pages takes over from the strip. Were this flag still set, stripDidScroll
    // would keep snapping the pages to a whole page during the drag.
    isCarouselInScroll_ = false;
}

void PhotoPreviewController::scrollViewWillBeginDecelerating(ui::ScrollView& scroll) {
    if (&scroll == collectionView_.get()) isScrollViewInScroll_ = true;
}

void PhotoPreviewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    if (&scroll == collectionView_.get()) isScrollViewInScroll_ = false;
}

void PhotoPreviewController::refreshNaviBarAndBottomBarState() {
    auto picker = pickerOf(*this);
    auto model = currentModel();
    // While the index is beyond the last page, or in strip mode, nothing changes and the bars keep
    // their last state.
    if (!picker || !model || !selectButton_) return;
    selectButton_->setSelected(model->isSelected);
    const auto count = picker->selectedModels.size();
    if (numberLable_) {
        numberLable_->setText(std::to_string(count));
        numberLable_->setHidden(true);
        numberImageView_->setHidden(true);
    }
    if (okButton_) {
        // canDeleteAllPhotos keeps done usable with nothing selected; okButtonClick then adds the
        // photo on screen.
        okButton_->setEnabled(canDeleteAllPhotos || count > 0);
        okButton_->setTitle(doneButtonTitle(count, picker->maxImagesCount));
    }
    if (originalPhotoButton_) {
        originalPhotoButton_->setSelected(isSelectOriginalPhoto);
        originalPhotoLable_->setHidden(!originalPhotoButton_->isSelected());
        if (isSelectOriginalPhoto) showPhotoBytes();
        if (!isHideNaviBar_) {
            // Original size is offered for photos but not for videos. This runs after the label
            // was set from the button's state, because the video case has to override it.
            const bool video = model->type == AssetModelMediaTypeVideo;
            originalPhotoButton_->setHidden(video);
            originalPhotoLable_->setHidden(video || !originalPhotoButton_->isSelected());
        }
    }
}

void PhotoPreviewController::showPhotoBytes() {
    auto model = currentModel();
    // The size shown is that of the page on screen, not of the whole selection.
    if (model) showOriginalBytes({model}, originalPhotoLable_);
}

void PhotoPreviewController::select() {
    auto picker = pickerOf(*this);
    auto model = currentModel();
    if (!picker || !model || !selectButton_) return;
    const bool wasSelected = selectButton_->isSelected();
    // When the picker refuses the change, the method ends here, leaving the asset list and the
    // bars as they were.
    if (!picker->toggleSelection(model, wasSelected, notifierBar_)) return;
    // assetsTemp_ is in page order, so currentIndex can index it. A negative index can't get this
    // far, because currentModel would have returned null.
    const bool hasPageAsset = photosSet_ && currentIndex < static_cast<std::int64_t>(assetsTemp_.size());
    if (wasSelected) {
        if (hasPageAsset) {
            const auto& gone = assetsTemp_[static_cast<std::size_t>(currentIndex)];
            // Removed by identity and not by index, as the picker's list shifts with each
            // deselection: with A, B, C and A removed, page 1 (B) is at position 0.
            std::erase_if(picker->mutableSelectedAssets(),
                          [&](const PickerAsset& a) { return sameAsset(a, gone); });
        }
    } else {
        // A photo selected again goes to the end of the asset list: A, B, C becomes B, C, A after
        // A is deselected and selected.
        if (hasPageAsset)
            picker->mutableSelectedAssets().push_back(assetsTemp_[static_cast<std::size_t>(currentIndex)]);
        // The alert tells the user that a video chosen in multiple selection is sent as a picture
        // by default.
        if (model->type == AssetModelMediaTypeVideo)
            picker->showAlertWithTitle("多选状态下选择视频，默认将视频当图片发送");
    }
    refreshNaviBarAndBottomBarState();
    if (model->isSelected) showOscillatoryAnimationWithLayer(selectButton_->imageView(), 0);
    showOscillatoryAnimationWithLayer(numberImageView_, 1);
}

void PhotoPreviewController::originalPhotoButtonClick() {
    if (!originalPhotoButton_) return;
    originalPhotoButton_->setSelected(!originalPhotoButton_->isSelected());
    isSelectOriginalPhoto = originalPhotoButton_->isSelected();
    originalPhotoLable_->setHidden(!isSelectOriginalPhoto);
    if (isSelectOriginalPhoto) {
        showPhotoBytes();
        // Asking for the original also selects the photo on screen, while switching it off leaves
        // the selection alone. If the picker refuses the photo, the original choice still stays
        // on.
        if (selectButton_ && !selectButton_->isSelected()) select();
    }
}

void PhotoPreviewController::okButtonClick() {
    auto picker = pickerOf(*this);
    if (!picker) return;
    // Done with nothing selected means the photo on screen.
    if (picker->selectedModels.empty()) {
        if (auto model = currentModel()) picker->selectedModels.push_back(model);
    }
    // The first callback may close the picker and drop the last owner of this controller; self
    // keeps it and photos_ alive for the second.
    auto self = shared_from_this();
    if (okButtonClickBlock) okButtonClickBlock(isSelectOriginalPhoto);
    if (okButtonClickBlockWithPreviewType)
        okButtonClickBlockWithPreviewType(photos_, picker->selectedAssets());
}

void PhotoPreviewController::back() {
    auto picker = pickerOf(*this);
    if (!picker) return;
    auto self = shared_from_this();
    // With another controller below, this one is popped and the original choice is reported back.
    // As the picker's only screen it dismisses the picker, and no back callback runs.
    if (picker->viewControllers().size() > 1) {
        picker->popViewController(true);
        if (backButtonClickBlock) backButtonClickBlock(isSelectOriginalPhoto);
    } else {
        picker->dismiss(true);
    }
}

void PhotoPreviewController::singleTap() {
    // The strip layout keeps its bar on a tap, as that bar holds the only back and delete buttons.
    if (isBottomGuidePhoto) return;
    isHideNaviBar_ = !isHideNaviBar_;
    if (naviBar_) naviBar_->setHidden(isHideNaviBar_);
    if (toolBar_) toolBar_->setHidden(isHideNaviBar_);
}

void PhotoPreviewController::leftBtnOnClick() {
    auto picker = pickerOf(*this);
    if (!picker) return;
    auto self = shared_from_this();
    // Going back from the strip layout is not a cancel: it reports through the same callbacks as
    // done, with whatever is left after deletions, but does not add the current photo to an empty
    // selection.
    if (okButtonClickBlock) okButtonClickBlock(isSelectOriginalPhoto);
    if (okButtonClickBlockWithPreviewType)
        okButtonClickBlockWithPreviewType(photos_, picker->selectedAssets());
}

void PhotoPreviewController::rightBtnOnClick() {
    auto picker = pickerOf(*this);
    if (!picker || currentNum_ < 0 || currentNum_ >= static_cast<std::int64_t>(models.size())) return;
    auto self = shared_from_this();
    // A copy of the pointer, not a reference, because the model is erased from the lists below and
    // is still needed for the comparison by asset.
    const auto deleted = models[static_cast<std::size_t>(currentNum_)];
    // The page's own model leaves the choice, and with it the asset it was made from: the
    // pages, the selection and the handed-in assets stay in step after any deletion.
    const auto position = std::find(picker->selectedModels.begin(), picker->selectedModels.end(), deleted);
    if (position != picker->selectedModels.end()) {
        // The position is worked out before the erase makes the iterator invalid. The same
        // position then serves for the asset list, which relies on both lists having the same
        // order.
        const auto at = static_cast<std::size_t>(position - picker->selectedModels.begin());
        picker->selectedModels.erase(position);
        if (photosSet_ && at < picker->mutableSelectedAssets().size()) {
            picker->mutableSelectedAssets().erase(picker->mutableSelectedAssets().begin() +
                                                  static_cast<std::ptrdiff_t>(at));
        }
    } else {
        // The page's model may be a different object from the selected one for the same photo, so
        // the match is then made by asset.
        std::erase_if(picker->selectedModels,
                      [&](const AssetModelPtr& s) { return sameAsset(s->asset, deleted->asset); });
    }
    // Once nothing is selected the result is reported at once. models is left as it is, so the
    // pages stay intact while the receiver decides what happens next.
    if (picker->selectedModels.empty()) {
        if (okButtonClickBlockWithPreviewType)
            okButtonClickBlockWithPreviewType(photos_, picker->selectedAssets());
        return;
    }
    models.erase(models.begin() + static_cast<std::ptrdiff_t>(currentNum_));
    reloadAfterDeletion();
}

void PhotoPreviewController::reloadAfterDeletion() {
    const auto count = static_cast<std::int64_t>(models.size());
    // Deleting the last of three photos (position 2) leaves two and moves to position 1; deleting
    // the first stays at 0, which now shows the next photo.
    currentNum_ = std::min(currentNum_, count - 1);
    currentIndex = currentNum_;
    if (collectionView_) {
        const auto size = view()->bounds().size;
        collectionView_->setContentSize(ui::Size{size.width * static_cast<double>(count), 0});
        collectionView_->reloadData();
        jumpToPage(currentIndex);
    }
    if (carousel_) {
        carousel_->reloadData();
        carousel_->scrollToOffset(static_cast<double>(currentNum_), false);
        // Called by hand because the strip's offset may be the same as before the deletion, in
        // which case no scroll would be reported and the covers would not be updated.
        stripDidScroll();
    }
}

std::int64_t PhotoPreviewController::numberOfItems(ui::CarouselView&) {
    return static_cast<std::int64_t>(models.size());
}

std::shared_ptr<ui::View> PhotoPreviewController::viewForItem(ui::CarouselView& carousel, std::int64_t index,
                                                              std::shared_ptr<ui::View> reusing) {
    auto item = std::dynamic_pointer_cast<ui::ImageView>(reusing);
    if (!item) {
        item = makeView<ui::ImageView>(ui::Rect{0, 0, 30, 43});
        item->setContentMode(ui::ContentMode::ScaleAspectFill);
        item->setClipsToBounds(true);
        // Larger than the 30 by 43 item on purpose of covering it fully; clipping on the item cuts
        // off the rest.
        auto cover = makeView<ui::View>(ui::Rect{0, 0, 200, 200});
        cover->setBackgroundColor(gfx::Color::black());
        cover->setTag(kCoverTag);
        item->addSubview(cover);
    }
    item->setAccessibilityIdentifier("picker.preview.strip." + std::to_string(index));
    // A reused view would otherwise show its previous photo until the new one arrives.
    item->setImage(nullptr);
    if (index >= 0 && index < static_cast<std::int64_t>(models.size())) {
        const auto model = models[static_cast<std::size_t>(index)];
        if (const auto* address = addressAsset(model->asset)) {
            ui::setImageWithURL(item, *address);
        } else {
            ui::cancelCurrentImageLoad(*item);
            std::weak_ptr<ui::ImageView> weak = item;
            std::weak_ptr<AssetModel> shown = model;
            // The strip reuses its item views: a view shows only the photo of the item it holds now.
            item->setAccessibilityLabel(model->localidentifier);
            ImageManager::manager().getPhotoWithAsset(
                model->asset, [weak, shown](gfx::ImagePtr photo, const media::ImageInfo&, bool) {
                    auto v = weak.lock();
                    auto m = shown.lock();
                    if (!v || !m || v->accessibilityLabel() != m->localidentifier) return;
                    v->setImage(std::move(photo));
                });
        }
    }
    // Set on each call and not just for new views, since a reused view keeps the alpha of the item
    // it showed before.
    if (auto cover = item->viewWithTag(kCoverTag))
        cover->setAlpha(index == carousel.currentItemIndex() ? 0 : 0.7);
    return item;
}

void PhotoPreviewController::stripDidScroll() {
    if (!carousel_) return;
    const double offset = carousel_->scrollOffset();
    currentNum_ = static_cast<std::int64_t>(offset);
    const auto count = static_cast<std::int64_t>(models.size());
    const auto i = nearestStripItem(offset, count);
    // Moving on by one item leaves the old one next to the new, so darkening both neighbours
    // covers it again. At either end one neighbour doesn't exist and is skipped.
    for (std::int64_t j : {i - 1, i + 1}) {
        if (j < 0 || j >= count) continue;
        if (auto v = carousel_->itemView(j)) {
            if (auto cover = v->viewWithTag(kCoverTag)) cover->setAlpha(0.7);
        }
    }
    if (auto v = carousel_->itemView(i)) {
        if (auto cover = v->viewWithTag(kCoverTag)) cover->setAlpha(0);
    }
    // The pages follow while the strip is the one being moved. When the pages lead,
    // scrollViewDidScroll moves the strip, and an unconditional jump here would send them back to
    // a page boundary.
    if (isCarouselInScroll_) jumpToPage(i);
}

void PhotoPreviewController::stripItemTapped(std::int64_t index) {
    // A tap moves the pages whatever the scroll flags say; the strip then follows through
    // scrollViewDidScroll.
    jumpToPage(index);
}

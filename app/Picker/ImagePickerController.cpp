/*
 * Runs a photo picker as a navigation stack with an album list at the root and the camera roll's
 * grid on top, or with a single preview page for photos already chosen. The factories build the
 * picker, set its defaults, and push the grid once the library is authorized; until then a tip is
 * shown and a timer polls for permission. The selection lives here as models shared with the
 * pages, and toggleSelection keeps it within maxImagesCount. Album fetches go through
 * ImageManager, whose answers arrive in completions, so these hold the picker weakly. The two
 * media flags are also written to user defaults, and changing one refills a grid that has not been
 * displayed yet.
 */
#include "Picker/ImagePickerController.h"

#include <algorithm>
#include <cstdio>

#include "Picker/AlbumPickerController.h"
#include "Picker/ImageManager.h"
#include "Picker/PhotoPickerController.h"
#include "Picker/PhotoPreviewController.h"
#include "Picker/PickerViews.h"
#include "Reusable/Base/ToolUntil.h"
#include "foundation/Dispatch.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Device.h"
#include "ui/NavigationBar.h"
#include "ui/Window.h"

// Gives null when the controller is in no navigation stack, or in one that is not an
// ImagePickerController, so callers must test the result.
std::shared_ptr<ImagePickerController> pickerOf(const ui::ViewController& controller) {
    return std::dynamic_pointer_cast<ImagePickerController>(controller.navigationController());
}

std::shared_ptr<ImagePickerController> ImagePickerController::initWithMaxImagesCount(
    std::int64_t maxImagesCount, std::weak_ptr<ImagePickerControllerDelegate> delegate) {
    auto picker = std::make_shared<ImagePickerController>();
    // Set before configuring, because configuring may push the grid at once and the grid copies
    // this flag. Only an exact 1 counts: a limit of 0 becomes 9 below and does not turn crop mode
    // on.
    picker->pushToCropMode_ = maxImagesCount == 1;
    picker->configureForNewPhotos(maxImagesCount, std::move(delegate), 0);
    return picker;
}

// Unlike the overload without a start index, this one leaves pushToCropMode_ at its default, even
// for a limit of 1.
std::shared_ptr<ImagePickerController> ImagePickerController::initWithMaxImagesCount(
    std::int64_t maxImagesCount, std::weak_ptr<ImagePickerControllerDelegate> delegate,
    std::int64_t startIndex) {
    auto picker = std::make_shared<ImagePickerController>();
    picker->configureForNewPhotos(maxImagesCount, std::move(delegate), startIndex);
    return picker;
}

void ImagePickerController::configureForNewPhotos(std::int64_t count,
                                                  std::weak_ptr<ImagePickerControllerDelegate> delegate,
                                                  std::int64_t startIndex) {
    // The album list goes in first so that the grid lands on top of it and gets a back button from
    // pushViewController.
    setViewControllers({std::make_shared<AlbumPickerController>()}, false);
    // Zero or a negative count means the default of 9; 3 stays 3.
    maxImagesCount = count > 0 ? count : 9;
    imagesStartIndex = startIndex;
    pickerDelegate = std::move(delegate);
    selectedModels.clear();
    allowPickingOriginalPhoto = true;
    // No grid has been recorded yet, so these setters store the flags without refetching. They
    // must run before the push below, which fetches the album with them.
    setAllowPickingVideo(true);
    setAllowPickingImage(true);
    setTimeout(15);
    photoWidth = 828;
    if (ImageManager::manager().authorizationStatusAuthorized()) {
        pushToPhotoPickerVc();
    } else {
        startPermissionTip();
    }
}

std::shared_ptr<ImagePickerController> ImagePickerController::initWithSelectedAssetsToGuidePic(
    const std::vector<PickerAsset>& selectedAssets, const std::vector<gfx::ImagePtr>& selectedPhotos,
    std::int64_t index) {
    auto picker = std::make_shared<ImagePickerController>();
    // Videos and images stay off here, as the guide page never lists an album.
    picker->allowPickingVideo_ = false;
    // The fields are written directly because the setters would also store "0" in user defaults.
    picker->allowPickingImage_ = false;
    auto preview = std::make_shared<PhotoPreviewController>();
    picker->setViewControllers({preview}, false);
    picker->setSelectedAssets(selectedAssets);
    picker->allowPickingOriginalPhoto = true;
    picker->setTimeout(15);
    picker->imagesStartIndex = 0;
    picker->photoWidth = 828;
    // The limit equals the number of photos handed in, so the selection starts full: with 4
    // assets, a fifth is refused until one is deselected.
    picker->maxImagesCount = static_cast<std::int64_t>(selectedAssets.size());
    preview->isBottomGuidePhoto = true;
    preview->setPhotos(selectedPhotos);
    preview->currentIndex = index;
    preview->canDeleteAllPhotos = false;
    // The picker owns the preview through its stack and the preview owns this callback, so a
    // strong capture would form a cycle that keeps both alive.
    std::weak_ptr<ImagePickerController> weak = picker;
    preview->okButtonClickBlockWithPreviewType = [weak](const std::vector<gfx::ImagePtr>& photos,
                                                        const std::vector<PickerAsset>& assets) {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->pickerDelegate.lock()) {
            (void)delegate->imagePickerControllerDidFinishPickingPhotos(*self, photos, assets,
                                                                        self->isSelectOriginalPhoto);
        }
        // Dismissal does not depend on the delegate; the picker closes even when the delegate is
        // already gone.
        self->dismiss(true);
    };
    return picker;
}

// Starts from the ordinary two-argument setup and then overrides its defaults, so a limit of 1
// also turns on pushToCropMode_. If video is refused after the grid was pushed with both kinds,
// the setter refetches the grid's album.
std::shared_ptr<ImagePickerController> ImagePickerController::cropPicker(const ImagePickerRequest& request) {
    ImageManager::share().shouldFixOrientation = request.shouldFixOrientation;
    auto picker = initWithMaxImagesCount(request.maxImagesCount, request.delegate);
    picker->allowPickingOriginalPhoto = request.allowPickingOriginalPhoto;
    picker->setAllowPickingVideo(request.allowPickingVideo);
    picker->isCrop = request.allowCrop;
    if (request.photoWidth) picker->photoWidth = *request.photoWidth;
    return picker;
}

// pickerDelegate is only a weak reference, so a delegate that nobody else keeps is held here for
// the picker's lifetime. Such a delegate must not hold the picker strongly, or neither would be
// freed.
void ImagePickerController::setOwnedDelegate(std::shared_ptr<ImagePickerControllerDelegate> delegate) {
    ownedDelegate_ = std::move(delegate);
    pickerDelegate = ownedDelegate_;
}

ImagePickerController::~ImagePickerController() {
    if (timer_) timer_->invalidate();
}

void ImagePickerController::setTimeout(std::int64_t seconds) {
    // Keeps the progress box's time limit between 5 and 60 seconds: 0 becomes 5, 15 stays, 90
    // becomes 60.
    timeout_ = std::clamp<std::int64_t>(seconds, 5, 60);
}

void ImagePickerController::setAllowPickingVideo(bool allow) {
    // Compared before the field is overwritten; afterwards the two would be equal and the grid
    // would not be refilled.
    const bool changed = allow != allowPickingVideo_;
    allowPickingVideo_ = allow;
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString(kPickerAllowPickingVideoKey, allow ? "1" : "0");
    (void)defaults.synchronize();
    if (changed) relistCameraRollGrid();
}

void ImagePickerController::setAllowPickingImage(bool allow) {
    const bool changed = allow != allowPickingImage_;
    allowPickingImage_ = allow;
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString(kPickerAllowPickingImageKey, allow ? "1" : "0");
    (void)defaults.synchronize();
    if (changed) relistCameraRollGrid();
}

// The initialiser pushes the camera roll's grid while videos and images are both allowed; a
// caller that turns one off before showing the picker must not find it listed there.
void ImagePickerController::relistCameraRollGrid() {
    auto grid = cameraRollGrid_.lock();
    // With no grid yet, the later push reads the current flags by itself. Once the grid's view has
    // loaded, its model is left alone.
    if (!grid || grid->isViewLoaded()) return;
    ImageManager::manager().getCameraRollAlbum(
        allowPickingVideo_, allowPickingImage_,
        [grid](AlbumModelPtr album) { grid->model = std::move(album); });
}

// Replaces the whole selection and rebuilds selectedModels in the same order, one selected model
// per asset, so the two lists start out matching.
void ImagePickerController::setSelectedAssets(std::vector<PickerAsset> assets) {
    selectedAssets_ = std::move(assets);
    selectedModels.clear();
    for (const auto& asset : selectedAssets_) {
        auto model = AssetModel::modelWithAsset(asset, AssetModelMediaTypePhoto);
        model->isSelected = true;
        selectedModels.push_back(model);
    }
}

void ImagePickerController::pushToPhotoPickerVc() {
    auto grid = std::make_shared<PhotoPickerController>();
    grid->imagesStartIndex = imagesStartIndex;
    grid->isCrop = pushToCropMode_;
    // The completion keeps the new grid alive until the album arrives but holds the picker weakly;
    // if the picker has closed by then, the grid is simply dropped.
    auto weak = ui::weakFrom(this);
    ImageManager::manager().getCameraRollAlbum(allowPickingVideo_, allowPickingImage_,
                                               [weak, grid](AlbumModelPtr album) {
                                                   auto self = weak.lock();
                                                   if (!self) return;
                                                   // The model is set before the push, so the grid
                                                   // already has its album when its view loads.
                                                   grid->model = std::move(album);
                                                   self->cameraRollGrid_ = grid;
                                                   self->pushViewController(grid, true);
                                               });
}

void ImagePickerController::startPermissionTip() {
    const double width = view()->bounds().size.width;
    // Leaves 8 points on each side: a 375-point view gives a label 359 wide.
    tipLable_ = makeView<ui::Label>(ui::Rect{8, 0, width - 16, 300});
    tipLable_->setTextAlignment(gfx::TextAlignment::Center);
    tipLable_->setNumberOfLines(0);
    tipLable_->setFont(gfx::Font::systemFont(16));
    tipLable_->setTextColor(gfx::Color::black());
    const auto& device = ui::Device::current();
    char text[1024];
    std::snprintf(text, sizeof text, "请在%s的\"设置-隐私-照片\"选项中，\r允许%s访问你的手机相册。",
                  device.genericModel().c_str(), device.displayName().c_str());
    tipLable_->setText(text);
    tipLable_->setAccessibilityIdentifier("picker.permissionTip");
    view()->addSubview(tipLable_);

    // The timer holds the picker weakly: a picker closed without permission goes away
    // with its timer instead of being kept alive by it.
    auto weak = ui::weakFrom(this);
    timer_ = fnd::Timer::scheduled(0.2, fnd::Timer::Repeat::Repeating, [weak](fnd::Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        // Checked five times a second; until access is granted a tick does nothing, and the timer
        // keeps running.
        if (!ImageManager::manager().authorizationStatusAuthorized()) return;
        self->pushToPhotoPickerVc();
        if (self->tipLable_) self->tipLable_->removeFromSuperview();
        self->stopTimer();
    });
}

// May be called repeatedly or with no timer: the pointer is cleared after invalidation, so a
// second call does nothing.
void ImagePickerController::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void ImagePickerController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    navigationBar()->translucent = true;
    ImageManager::manager().shouldFixOrientation = false;
    oKButtonTitleColorNormal = gfx::Color::rgba(252 / 255.0, 189 / 255.0, 0);
    oKButtonTitleColorDisabled = gfx::Color::rgba(252 / 255.0, 189 / 255.0, 0, 0.5);
}

void ImagePickerController::viewWillAppear(bool animated) {
    ui::NavigationController::viewWillAppear(animated);
    originStatusBarStyle_ = ui::Application::shared().statusBarStyle();
}

void ImagePickerController::viewWillDisappear(bool animated) {
    ui::NavigationController::viewWillDisappear(animated);
    ui::Application::shared().setStatusBarStyle(originStatusBarStyle_, false);
    // The progress box hangs on the window, not on this view, so it would stay on screen after the
    // picker leaves.
    hideProgressHUD();
}

void ImagePickerController::pushViewController(const ui::ViewControllerPtr& controller, bool animated) {
    if (!controller) return;
    // Any push ends the permission polling, so a later tick cannot push a second grid.
    stopTimer();
    // The first controller of a stack gets no back button, as there is nothing to pop to.
    if (!viewControllers().empty()) {
        auto back = makeView<ui::Button>(ui::Rect{0, 0, 36, 44});
        back->setImage(gfx::Image::named("backArrow"));
        back->setImageEdgeInsets(ui::EdgeInsets{0, -25, 0, 0});
        back->titleLabel()->setFont(gfx::Font::systemFont(15));
        back->setAccessibilityIdentifier("picker.back");
        // The button belongs to the pushed controller, which the picker's stack owns, so its
        // action must not hold the picker strongly.
        auto weak = ui::weakFrom(this);
        back->addTarget(
            weak,
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->popViewController(true);
            },
            ui::ControlEvent::TouchUpInside);
        controller->navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
    }
    ui::NavigationController::pushViewController(controller, animated);
}

void ImagePickerController::showAlertWithTitle(const std::string& title) {
    auto alert = ui::AlertController::make(title, std::nullopt, ui::AlertStyle::Alert);
    alert->addAction(ui::AlertAction{"我知道了", ui::AlertActionStyle::Default, nullptr});
    present(alert, true);
}

void ImagePickerController::showMaximumAlert() {
    char text[128];
    std::snprintf(text, sizeof text, "你最多只能选择%lld张照片", static_cast<long long>(maxImagesCount));
    showAlertWithTitle(text);
}

// Returns true only when the selection changed, so the caller can update its button accordingly.
// wasSelected decides the direction, and adding does not look for duplicates: passing false for an
// asset already selected would list it twice.
bool ImagePickerController::toggleSelection(const AssetModelPtr& model, bool wasSelected,
                                            const std::shared_ptr<ui::Label>& recordedNotice) {
    if (!model) return false;
    if (wasSelected) {
        // Matched by asset rather than by pointer, since the same photo may be represented by
        // another model object, for example after an album is listed again.
        std::erase_if(selectedModels,
                      [&](const AssetModelPtr& s) { return sameAsset(s->asset, model->asset); });
        model->isSelected = false;
        return true;
    }
    // Tested after the deselect branch, so a full selection can still be reduced. With a limit of
    // 9, the ninth photo is accepted and the tenth gets the alert.
    if (static_cast<std::int64_t>(selectedModels.size()) >= maxImagesCount) {
        showMaximumAlert();
        return false;
    }
    if (!model->isUp()) {
        (void)fnd::UserDefaults::standard().synchronize();
    } else if (takeRecordedNoticeTurn() && recordedNotice) {
        recordedNotice->setHidden(false);
        // The fade lasts two seconds and the page may close meanwhile; the weak reference lets the
        // label go with it.
        std::weak_ptr<ui::Label> weak = recordedNotice;
        ui::Animator::animate(
            2.0,
            [weak] {
                if (auto bar = weak.lock()) bar->setAlpha(0);
            },
            [weak](bool) {
                if (auto bar = weak.lock()) bar->removeFromSuperview();
            });
    }
    selectedModels.push_back(model);
    model->isSelected = true;
    return true;
}

void ImagePickerController::showProgressHUD() {
    // Built on the first call and reused afterwards, so the box keeps the position computed from
    // the view's size at that time.
    if (!progressHUD_) {
        progressHUD_ = makeView<ui::Button>();
        progressHUD_->setBackgroundColor(gfx::Color::clear());
        progressHUD_->setAccessibilityIdentifier("picker.progress");
        const auto size = view()->bounds().size;
        // Centres the 120 by 90 box: in a 375 by 667 view its origin is 127.5, 288.5.
        hudContainer_ = makeView<ui::View>(ui::Rect{(size.width - 120) / 2, (size.height - 90) / 2, 120, 90});
        hudContainer_->layer().cornerRadius = 8;
        hudContainer_->setClipsToBounds(true);
        hudContainer_->setBackgroundColor(gfx::Color::darkGray().withAlpha(0.7));
        hudIndicator_ = makeView<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::White);
        hudIndicator_->setFrame(ui::Rect{45, 15, 30, 30});
        hudLable_ = makeView<ui::Label>(ui::Rect{0, 40, 120, 50});
        hudLable_->setTextAlignment(gfx::TextAlignment::Center);
        hudLable_->setText("正在处理...");
        hudLable_->setFont(gfx::Font::systemFont(15));
        hudLable_->setTextColor(gfx::Color::white());
        hudContainer_->addSubview(hudIndicator_);
        hudContainer_->addSubview(hudLable_);
        progressHUD_->addSubview(hudContainer_);
    }
    // The button has no size of its own; it spans the screen so its box sits where it says.
    progressHUD_->setFrame(ui::Rect{0, 0, 0, 0});
    hudIndicator_->startAnimating();
    if (auto window = ToolUntil::window()) window->addSubview(progressHUD_);
    auto weak = ui::weakFrom(this);
    // An upper bound for work that never reports back: the box goes after timeout_ seconds, 15
    // unless changed. The value is read here, so a later setTimeout does not move a hide already
    // scheduled.
    dispatch::main().after(static_cast<double>(timeout_), [weak] {
        if (auto self = weak.lock()) self->hideProgressHUD();
    });
}

void ImagePickerController::hideProgressHUD() {
    // The indicator is created together with progressHUD_, so this one test covers both. Calling
    // it before the first show, or twice in a row, is harmless.
    if (!progressHUD_) return;
    hudIndicator_->stopAnimating();
    progressHUD_->removeFromSuperview();
}

bool ImagePickerController::isProgressHUDShown() const {
    // The box object outlives hiding, so its existence is not enough; it counts as shown only
    // while attached to a parent view.
    return progressHUD_ && progressHUD_->superview();
}

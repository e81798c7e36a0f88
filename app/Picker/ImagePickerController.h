// The photo picker as the rest of the app sees it: a navigation controller that a screen
// makes with one of its initialisers, presents, and hears back from through its delegate.
// It holds the picker's settings and the selection shared by its pages (album list, grid,
// preview, video), the photo-library permission tip with its polling, the back button of
// every pushed page, a one-button alert and a progress indicator that hides itself after
// `timeout` seconds. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Picker/AssetModel.h"
#include "foundation/Timer.h"
#include "graphics/Image.h"
#include "photos/PhotoLibrary.h"
#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

class ImagePickerController;
struct ImagePickerRequest;

// Every method optional. The photo result answers whether the delegate took it (the
// platform's "responds to"): an empty crop-mode result closes the picker only then.
class PhotoPickerController;

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& /*picker*/,
                                                             const std::vector<gfx::ImagePtr>& /*photos*/,
                                                             const std::vector<PickerAsset>& /*assets*/,
                                                             bool /*isSelectOriginalPhoto*/) {
        return false;
    }
    virtual void imagePickerControllerDidFinishPickingPhotosWithInfos(
        ImagePickerController& /*picker*/, const std::vector<gfx::ImagePtr>& /*photos*/,
        const std::vector<PickerAsset>& /*assets*/, bool /*isSelectOriginalPhoto*/,
        const std::vector<media::ImageInfo>& /*infos*/) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController& /*picker*/) {}
    virtual void imagePickerControllerDidFinishPickingVideo(ImagePickerController& /*picker*/,
                                                            const gfx::ImagePtr& /*coverImage*/,
                                                            const PickerAsset& /*asset*/) {}
};

class ImagePickerController : public ui::NavigationController {
public:
    static std::shared_ptr<ImagePickerController> initWithMaxImagesCount(
        std::int64_t maxImagesCount, std::weak_ptr<ImagePickerControllerDelegate> delegate);
    static std::shared_ptr<ImagePickerController> initWithMaxImagesCount(
        std::int64_t maxImagesCount, std::weak_ptr<ImagePickerControllerDelegate> delegate,
        std::int64_t startIndex);
    static std::shared_ptr<ImagePickerController> initWithSelectedAssetsToGuidePic(
        const std::vector<PickerAsset>& selectedAssets, const std::vector<gfx::ImagePtr>& selectedPhotos,
        std::int64_t index);
    // The crop picker of the avatar and cover screens (what the app's tool class asks for).
    static std::shared_ptr<ImagePickerController> cropPicker(const ImagePickerRequest& request);

    std::string className() const override { return "ImagePickerController"; }

    bool isCrop = false;
    std::int64_t maxImagesCount = 9;
    std::int64_t imagesStartIndex = 0;
    double photoWidth = 828;
    std::int64_t timeout() const { return timeout_; }
    void setTimeout(std::int64_t seconds);
    bool allowPickingOriginalPhoto = true;
    bool isEditShare = false;
    bool allowPickingVideo() const { return allowPickingVideo_; }
    void setAllowPickingVideo(bool allow);
    bool allowPickingImage() const { return allowPickingImage_; }
    void setAllowPickingImage(bool allow);
    const std::vector<PickerAsset>& selectedAssets() const { return selectedAssets_; }
    std::vector<PickerAsset>& mutableSelectedAssets() { return selectedAssets_; }
    void setSelectedAssets(std::vector<PickerAsset> assets);
    std::vector<AssetModelPtr> selectedModels;
    bool isSelectOriginalPhoto = false;
    gfx::Color oKButtonTitleColorNormal = gfx::Color::rgba(252 / 255.0, 189 / 255.0, 0);
    gfx::Color oKButtonTitleColorDisabled = gfx::Color::rgba(252 / 255.0, 189 / 255.0, 0, 0.5);

    std::function<void(const std::vector<gfx::ImagePtr>&, const std::vector<PickerAsset>&, bool)>
        didFinishPickingPhotosHandle;
    std::function<void(const std::vector<gfx::ImagePtr>&, const std::vector<PickerAsset>&, bool,
                       const std::vector<media::ImageInfo>&)>
        didFinishPickingPhotosWithInfosHandle;
    std::function<void()> imagePickerControllerDidCancelHandle;
    std::function<void(const gfx::ImagePtr&, const PickerAsset&)> didFinishPickingVideoHandle;
    std::weak_ptr<ImagePickerControllerDelegate> pickerDelegate;
    // Makes `delegate` the picker's delegate and keeps it for as long as the picker lives: for an
    // adapter made for this one picker, which nothing else holds.
    void setOwnedDelegate(std::shared_ptr<ImagePickerControllerDelegate> delegate);

    void showAlertWithTitle(const std::string& title);
    // "你最多只能选择%zd张照片" with the maximum, the alert of a refused selection.
    void showMaximumAlert();
    // One tap on a select button of the grid or the preview. Deselecting takes every model of
    // the same asset out of `selectedModels`; selecting past the maximum shows the alert and
    // changes nothing; a recorded photo's first selection ever shows `recordedNotice`, which
    // then fades out. Answers whether the selection changed (the model's `isSelected` with it).
    bool toggleSelection(const AssetModelPtr& model, bool wasSelected,
                         const std::shared_ptr<ui::Label>& recordedNotice);
    void showProgressHUD();
    void hideProgressHUD();
    // The navigation push with the picker's additions (no timer after it, a back button).
    void pushViewController(const ui::ViewControllerPtr& controller, bool animated);

    // For tests and the screens: the tip, the indicator, whether the polling runs.
    std::shared_ptr<ui::Label> tipLable() const { return tipLable_; }
    bool isPolling() const { return timer_ != nullptr; }
    std::shared_ptr<ui::View> progressHUD() const { return progressHUD_; }
    bool isProgressHUDShown() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ~ImagePickerController() override;

private:
    void configureForNewPhotos(std::int64_t maxImagesCount,
                               std::weak_ptr<ImagePickerControllerDelegate> delegate,
                               std::int64_t startIndex);
    void startPermissionTip();
    void stopTimer();
    void observeAuthorisation();
    void pushToPhotoPickerVc();
    void relistCameraRollGrid();

    std::int64_t timeout_ = 15;
    bool allowPickingVideo_ = true;
    bool allowPickingImage_ = true;
    std::vector<PickerAsset> selectedAssets_;
    std::shared_ptr<ImagePickerControllerDelegate> ownedDelegate_;
    bool pushToCropMode_ = false;
    // The camera roll's grid the initialiser pushed, until its view loads.
    std::weak_ptr<PhotoPickerController> cameraRollGrid_;
    std::shared_ptr<ui::Label> tipLable_;
    std::shared_ptr<fnd::Timer> timer_;
    std::shared_ptr<ui::Button> progressHUD_;
    std::shared_ptr<ui::View> hudContainer_;
    std::shared_ptr<ui::ActivityIndicator> hudIndicator_;
    std::shared_ptr<ui::Label> hudLable_;
    ui::StatusBarStyle originStatusBarStyle_ = ui::StatusBarStyle::Default;
};

// The picker that holds `controller`, if any.
std::shared_ptr<ImagePickerController> pickerOf(const ui::ViewController& controller);

// The picker's photo grid: one album in three columns, newest first, the camera cell at the
// top-left of the camera roll. Photos are selected up to the picker's maximum (numbered in
// selection order from `imagesStartIndex` + 1), previewed, or taken with the camera; done
// loads the chosen photos at the picker's width and reports them. In crop mode a tap opens
// the square crop screen and the result goes to the crop file. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Picker/AlbumModel.h"
#include "foundation/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ImageCropViewController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

class PhotoPreviewController;

// The user-defaults key of the already-recorded notice, shared by the grid and the preview.
inline constexpr const char* kRecordedNoticeKey = "isUp";
// True the first time on this installation (and stores that it was shown).
bool takeRecordedNoticeTurn();

class PhotoPickerController : public ui::ViewController,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegate {
public:
    std::string className() const override { return "PhotoPickerController"; }

    AlbumModelPtr model;
    std::function<void(const AlbumModelPtr&)> backButtonClickHandle;
    bool isCrop = false;
    std::int64_t imagesStartIndex = 0;
    bool isSelectOriginalPhoto = false;
    std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
    const std::vector<AssetModelPtr>& models() const { return models_; }

    std::shared_ptr<ui::Button> previewButton() const { return previewButton_; }
    std::shared_ptr<ui::Button> okButton() const { return okButton_; }
    std::shared_ptr<ui::Button> originalPhotoButton() const { return originalPhotoButton_; }
    std::shared_ptr<ui::Label> originalPhotoLable() const { return originalPhotoLable_; }
    std::shared_ptr<ui::Label> notifierBar() const { return notifierBar_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    std::int64_t numberOfItems(ui::CollectionView& view, std::int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override;
    void didSelectItem(ui::CollectionView& view, const ui::IndexPath& indexPath) override;

    void cancel();
    void previewButtonClick();
    void originalPhotoButtonClick();
    void okButtonClick();
    void takePicture();

private:
    bool isCameraRollAlbum() const;
    bool hasCameraCell() const;
    void initSubviews();
    void configCollectionView();
    void configBottomToolBar();
    void checkSelectedModels();
    void refreshIndexTitle();
    void refreshBottomToolBarStatus();
    void getSelectedPhotoBytes();
    void pushPhotoPrevireViewController(const std::shared_ptr<PhotoPreviewController>& preview);
    void didSelectPhoto(const AssetModelPtr& model, bool wasSelected,
                        const std::shared_ptr<ui::Button>& button);
    void showRecordedNoticeOnce(const AssetModel& model);
    void takePhotoSave(const gfx::ImagePtr& image);
    void reloadPhotoArray(bool selectNewest);
    // The library read more (a listing goes on) or changed: the album is fetched again.
    void libraryDidChange();
    void buildModels();
    void scrollCollectionViewToBottom();
    void openCropScreen(const AssetModelPtr& model);
    void cropFinished(const gfx::ImagePtr& cropped);
    std::int64_t indexFor(const AssetModel& model) const;

    std::vector<AssetModelPtr> models_;
    bool shouldScrollToBottom_ = false;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<ui::Label> notifierBar_;
    std::shared_ptr<ui::Button> previewButton_;
    std::shared_ptr<ui::Button> okButton_;
    std::shared_ptr<ui::Button> originalPhotoButton_;
    std::shared_ptr<ui::Label> originalPhotoLable_;
    std::shared_ptr<ui::ImageView> numberImageView_;
    std::shared_ptr<ui::Label> numberLable_;
    bool cropping_ = false;
    fnd::ObserverToken libraryObserver_;
};

/*
 * Shows one album as a three-column grid and carries a pick through to the delegate. Its models
 * run in the album's reverse order, while the selection itself lives in the picker, so the grid
 * re-derives its marks and numbers from there whenever another page or the library may have
 * changed them. A tap leads to the crop screen, the preview, the video page or the camera.
 * Finished picks from the done button, the preview, a saved crop or a new photo all end in
 * okButtonClick, which collects the images and closes the picker. Work that finishes later holds
 * this page weakly and does nothing once the page is gone.
 */
#include "Picker/PhotoPickerController.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "Picker/AssetCell.h"
#include "Picker/ImageManager.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PhotoPreviewController.h"
#include "Picker/PickerViews.h"
#include "Picker/UIImage+MyBundle.h"
#include "Picker/VideoPlayerController.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "photos/Camera.h"
#include "services/Analytics.h"
#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/CollectionViewLayout.h"
#include "ui/Screen.h"

namespace {

const gfx::Color kGridBackground = gfx::Color::rgba(228 / 255.0, 228 / 255.0, 228 / 255.0);

void sendEvent(const char* name) {
    services::Analytics::shared()->event(name);
}

}  // namespace

// The presence of the key is the whole state; the array stored under it is not read here. The turn
// is used up by asking, so a caller that gets true must show the notice then, because later calls
// answer false for as long as the key stays stored.
bool takeRecordedNoticeTurn() {
    auto& defaults = fnd::UserDefaults::standard();
    const bool first = !defaults.contains(kRecordedNoticeKey);
    if (first) defaults.setArray(kRecordedNoticeKey, nlohmann::json::array({"isUp"}));
    (void)defaults.synchronize();
    return first;
}

// Recognised by display name alone. For these albums buildModels asks the manager for the assets
// again with the picker's video and image settings, instead of taking the album's own models.
bool PhotoPickerController::isCameraRollAlbum() const {
    return model && (model->name == "相机胶卷" || model->name == "Camera Roll" || model->name == "所有照片");
}

// Narrower than isCameraRollAlbum: one name only. Where it answers true, grid items and models_
// are one apart, item 0 being the camera and item 3 showing models_[2], so code that turns one
// index into the other has to ask this first.
bool PhotoPickerController::hasCameraCell() const {
    return model && model->name == "相机胶卷";
}

void PhotoPickerController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto picker = pickerOf(*this);
    if (picker) isSelectOriginalPhoto = picker->isSelectOriginalPhoto;
    shouldScrollToBottom_ = true;
    view()->setBackgroundColor(gfx::Color::white());
    if (model) setTitle(model->name);
    auto weak = ui::weakFrom(this);
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->cancel();
        }));
    // The models must exist before initSubviews, whose first step marks the selected ones among
    // them.
    buildModels();
    initSubviews();
    ImageManager::manager().isCrop = isCrop;
    // A library still being read fills the grid in as it goes, as the phone's does.
    libraryObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        media::kPhotoLibraryDidChangeNotification, [weak](const fnd::Notification&) {
            if (auto self = weak.lock()) self->libraryDidChange();
        });
}

// Both callback and caller work on models_, so the list has to be delivered before
// getAssetsFromFetchResult returns; the reversal below follows at once.
void PhotoPickerController::buildModels() {
    auto picker = pickerOf(*this);
    models_.clear();
    if (model && isCameraRollAlbum() && picker) {
        ImageManager::manager().getAssetsFromFetchResult(
            model->result(), picker->allowPickingVideo(), picker->allowPickingImage(),
            [this](std::vector<AssetModelPtr> list) { models_ = std::move(list); });
    } else if (model) {
        models_ = model->models();
    }
    // Albums list the newest asset last, and the grid shows it first: a, b, c becomes c, b, a.
    // reloadPhotoArray relies on this when it puts a new photo at the front.
    std::reverse(models_.begin(), models_.end());
}

// Merges the library's present state into the grid by asset identifier. With models_ at c, b, a
// and a fetched result of a, b, c, d, only d gets a new model, the list becomes a, b, c, d, and
// reversing it gives d, c, b, a. An asset that is no longer in the result drops out. Does nothing
// before the grid exists or for an album without a collection.
void PhotoPickerController::libraryDidChange() {
    auto picker = pickerOf(*this);
    if (!picker || !model || !model->collection || !collectionView_) return;
    const bool video = picker->allowPickingVideo();
    const bool image = picker->allowPickingImage();
    auto& manager = ImageManager::manager();
    auto result = manager.refetchAlbumAssets(*model, video, image);
    // The models the grid has are kept (with their selection and marks); only the assets the
    // library has read since get one, so a library filling in costs what it added.
    std::map<std::string, AssetModelPtr> known;
    for (const auto& m : models_) {
        if (auto asset = libraryAsset(m->asset)) known.emplace(asset->localIdentifier, m);
    }
    std::vector<media::AssetPtr> added;
    for (const auto& asset : result) {
        if (!known.contains(asset->localIdentifier)) added.push_back(asset);
    }
    // The lambda captures locals by reference, so it must run before this call returns; the loop
    // below also needs `known` complete.
    manager.getAssetsFromFetchResult(media::FetchResult<media::Asset>(std::move(added)), video, image,
                                     [&](std::vector<AssetModelPtr> made) {
                                         for (auto& m : made) {
                                             if (auto asset = libraryAsset(m->asset))
                                                 known.emplace(asset->localIdentifier, std::move(m));
                                         }
                                     });
    // Built in the order of the result, not of the map, which is sorted by identifier.
    std::vector<AssetModelPtr> listed;
    listed.reserve(result.count());
    for (const auto& asset : result) {
        if (auto it = known.find(asset->localIdentifier); it != known.end()) listed.push_back(it->second);
    }
    // A new album object takes the place of the old one, so whoever else holds the old one does
    // not see its contents change.
    auto fresh = std::make_shared<AlbumModel>();
    fresh->name = model->name;
    fresh->collection = model->collection;
    // `listed` is passed as a copyable value here because it is still needed: the next lines move
    // it into models_ and reverse it, while the album keeps its own order.
    fresh->setResultAndModels(std::move(result), listed);
    model = std::move(fresh);
    models_ = std::move(listed);
    std::reverse(models_.begin(), models_.end());
    // The newly made models have not been compared with the picker's selection yet, so the marks
    // are derived again before the cells are redrawn.
    checkSelectedModels();
    collectionView_->reloadData();
}

// Crop mode has no bottom bar, which leaves its buttons null; refreshBottomToolBarStatus and
// originalPhotoButtonClick check for that. The notice is added last so that it lies above the
// grid.
void PhotoPickerController::initSubviews() {
    checkSelectedModels();
    configCollectionView();
    if (!isCrop) configBottomToolBar();
    notifierBar_ = makeRecordedNotice();
    view()->addSubview(notifierBar_);
}

void PhotoPickerController::configCollectionView() {
    const auto size = view()->bounds().size;
    auto layout = std::make_shared<ui::FlowLayout>();
    // Three cells, two gaps of 4 and the right inset of 2 come to one point less than the width,
    // so a third cell always fits. At width 375 a side is 121.33: 364 for the cells, 8 for the
    // gaps and 2 for the inset make 374. A wider gap or inset has to be taken off here too.
    const double side = (size.width - 8) / 3 - 1;
    layout->itemSize = ui::Size{side, side};
    layout->minimumInteritemSpacing = 4;
    layout->minimumLineSpacing = 4;
    // The grid starts 64 below the top and leaves 50 for the bottom bar, except in crop mode. On a
    // page 667 high that is 553, or 603 when cropping.
    const double height = isCrop ? size.height - 64 : size.height - 64 - 50;
    collectionView_ = makeView<ui::CollectionView>(ui::Rect{0, 64, size.width, height}, layout);
    collectionView_->setBackgroundColor(kGridBackground);
    collectionView_->setAlwaysBounceHorizontal(false);
    collectionView_->setContentInset(ui::EdgeInsets{0, 0, 0, 2});
    collectionView_->setScrollIndicatorInsets(ui::EdgeInsets{0, 0, 0, -2});
    auto weak = ui::weakFrom(this);
    collectionView_->setDataSource(weak);
    collectionView_->setDelegate(weak);
    collectionView_->registerClass<AssetCell>("AssetCell");
    collectionView_->registerClass<AssetCameraCell>("AssetCameraCell");
    collectionView_->setAccessibilityIdentifier("picker.grid");
    view()->addSubview(collectionView_);
}

void PhotoPickerController::configBottomToolBar() {
    auto picker = pickerOf(*this);
    const auto size = view()->bounds().size;
    const double W = size.width;
    const double H = size.height;
    auto bar = makeView<ui::View>(ui::Rect{0, H - 50, W, 50});
    bar->setBackgroundColor(gfx::Color::rgba(253 / 255.0, 253 / 255.0, 253 / 255.0));
    auto divider = makeView<ui::View>(ui::Rect{0, 0, W, 1});
    divider->setBackgroundColor(gfx::Color::rgba(222 / 255.0, 222 / 255.0, 222 / 255.0));
    bar->addSubview(divider);
    auto weak = ui::weakFrom(this);

    previewButton_ = makeView<ui::Button>(ui::Rect{10, 3, 44, 44});
    previewButton_->titleLabel()->setFont(gfx::Font::systemFont(16));
    previewButton_->setTitle("预览");
    previewButton_->setTitleColor(gfx::Color::black());
    previewButton_->setTitleColor(gfx::Color::lightGray(), ui::ControlState::Disabled);
    previewButton_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->previewButtonClick();
        },
        ui::ControlEvent::TouchUpInside);
    bar->addSubview(previewButton_);

    if (picker && picker->allowPickingOriginalPhoto) {
        // Placed in the page's coordinates, hence H - 50, because it is added to the page and not
        // to the bar. It is added after the bar so that the bar does not cover it.
        originalPhotoButton_ = makeView<ui::Button>(ui::Rect{50, H - 50, 130, 50});
        originalPhotoButton_->setImageEdgeInsets(ui::EdgeInsets{0, -8, 0, 0});
        originalPhotoButton_->setContentEdgeInsets(ui::EdgeInsets{0, -45, 0, 0});
        originalPhotoButton_->titleLabel()->setFont(gfx::Font::systemFont(16));
        originalPhotoButton_->setTitle("原图");
        originalPhotoButton_->setTitleColor(gfx::Color::lightGray());
        originalPhotoButton_->setTitleColor(gfx::Color::black(), ui::ControlState::Selected);
        originalPhotoButton_->setImage(imageNamedFromMyBundle("photo_original_def.png"));
        originalPhotoButton_->setImage(imageNamedFromMyBundle("photo_original_sel.png"),
                                       ui::ControlState::Selected);
        originalPhotoButton_->setSelected(isSelectOriginalPhoto);
        originalPhotoButton_->setAccessibilityIdentifier("picker.original");
        originalPhotoButton_->addTarget(
            weak,
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->originalPhotoButtonClick();
            },
            ui::ControlEvent::TouchUpInside);
        // A child of the button, so its frame is relative to the button and it moves with it.
        originalPhotoLable_ = makeView<ui::Label>(ui::Rect{70, 0, 60, 50});
        originalPhotoLable_->setTextAlignment(gfx::TextAlignment::Left);
        originalPhotoLable_->setFont(gfx::Font::systemFont(16));
        originalPhotoLable_->setTextColor(gfx::Color::black());
        originalPhotoButton_->addSubview(originalPhotoLable_);
    }

    okButton_ = makeDoneButton(W, picker.get(), "picker.done");
    okButton_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->okButtonClick();
        },
        ui::ControlEvent::TouchUpInside);
    bar->addSubview(okButton_);

    // Built and kept hidden: the count shows in the done button's title.
    numberImageView_ = makeView<ui::ImageView>(ui::Rect{W - 80, 12, 26, 26});
    numberImageView_->setImage(imageNamedFromMyBundle("photo_number_icon.png"));
    numberImageView_->setHidden(true);
    numberLable_ = makeView<ui::Label>(ui::Rect{W - 80, 12, 26, 26});
    numberLable_->setHidden(true);
    bar->addSubview(numberImageView_);
    bar->addSubview(numberLable_);

    view()->addSubview(bar);
    if (originalPhotoButton_) view()->addSubview(originalPhotoButton_);
    // Needs the buttons above to exist; it sets their first enabled state and the count in the
    // done title.
    refreshBottomToolBarStatus();
}

// The number shown on a selected cell: the start index plus the one-based place in the picker's
// selection. With a start index of 2, the second selected photo gets 2 + 1 + 1 = 4. Assets are
// compared, not model pointers, since the same photo may be represented by different model
// objects. An unselected asset gives kNSNotFound.
std::int64_t PhotoPickerController::indexFor(const AssetModel& m) const {
    auto picker = pickerOf(*this);
    if (!picker) return kNSNotFound;
    for (std::size_t p = 0; p < picker->selectedModels.size(); ++p) {
        if (sameAsset(picker->selectedModels[p]->asset, m.asset))
            return imagesStartIndex + 1 + static_cast<std::int64_t>(p);
    }
    return kNSNotFound;
}

// Overwrites every isSelected flag in the grid from the picker's list, which is the authority.
// Call it after models_ is replaced or another page may have changed the selection; without a
// picker the flags stay as they are.
void PhotoPickerController::checkSelectedModels() {
    auto picker = pickerOf(*this);
    if (!picker) return;
    const auto selected = assetsOf(picker->selectedModels);
    for (const auto& m : models_) m->isSelected = ImageManager::isAssetsArray(selected, m->asset);
}

std::int64_t PhotoPickerController::numberOfItems(ui::CollectionView&, std::int64_t) {
    return static_cast<std::int64_t>(models_.size()) + (hasCameraCell() ? 1 : 0);
}

std::shared_ptr<ui::CollectionViewCell> PhotoPickerController::cellForItem(ui::CollectionView& view,
                                                                           const ui::IndexPath& indexPath) {
    const std::int64_t item = indexPath.item();
    if (hasCameraCell() && item == 0) {
        auto cell = view.dequeueReusableCell("AssetCameraCell", indexPath);
        if (auto camera = std::dynamic_pointer_cast<AssetCameraCell>(cell)) {
            camera->imageView()->setImage(gfx::Image::named("photograph"));
            camera->setAccessibilityIdentifier("picker.camera");
        }
        return cell;
    }
    const auto position = static_cast<std::size_t>(item - (hasCameraCell() ? 1 : 0));
    auto cell = view.dequeueReusableCell("AssetCell", indexPath);
    auto asset = std::dynamic_pointer_cast<AssetCell>(cell);
    // A position past the end, possible if the models shrink before the grid reloads, yields a
    // plain cell instead of an out-of-range read.
    if (!asset || position >= models_.size()) return cell;
    const auto& m = models_[position];
    asset->setIsCorp(isCrop);
    // Set before setModel so that the cell receives the model with its current number.
    m->index = indexFor(*m);
    asset->setModel(m);
    asset->setAccessibilityIdentifier("picker.asset." + std::to_string(item));
    asset->selectPhotoButton()->setAccessibilityIdentifier("picker.asset." + std::to_string(item) +
                                                           ".select");
    auto weak = ui::weakFrom(this);
    std::weak_ptr<AssetCell> weakCell = asset;
    std::weak_ptr<AssetModel> weakModel = m;
    // Replaced each time a cell is dequeued, so a reused cell reports the model it shows now and
    // not its earlier one. The cell owns this block, so capturing the cell strongly would make a
    // cycle that never frees it.
    asset->didSelectPhotoBlock = [weak, weakCell, weakModel](bool wasSelected) {
        auto self = weak.lock();
        auto c = weakCell.lock();
        auto shown = weakModel.lock();
        if (!self || !c || !shown) return;
        self->didSelectPhoto(shown, wasSelected, c->selectPhotoButton());
    };
    return cell;
}

// The picker decides whether the tap counts. If it refuses, as at the maximum, nothing on this
// page is touched. Otherwise the button follows the model's new flag, and the numbers and the bar
// are brought up to date.
void PhotoPickerController::didSelectPhoto(const AssetModelPtr& m, bool wasSelected,
                                           const std::shared_ptr<ui::Button>& button) {
    auto picker = pickerOf(*this);
    if (!picker || !picker->toggleSelection(m, wasSelected, notifierBar_)) return;
    button->setSelected(m->isSelected);
    refreshIndexTitle();
    refreshBottomToolBarStatus();
}

// One deselection can renumber the rest: with three selected, removing the first turns 2 into 1
// and 3 into 2. Only visible cells are redrawn here; the others get their number from cellForItem
// when they scroll in.
void PhotoPickerController::refreshIndexTitle() {
    for (std::size_t i = 0; i < models_.size(); ++i) {
        auto& m = models_[i];
        if (m->isSelected) m->index = indexFor(*m);
        const auto item = static_cast<std::int64_t>(i) + (hasCameraCell() ? 1 : 0);
        if (!collectionView_) continue;
        for (const auto& cell : collectionView_->visibleCells()) {
            auto asset = std::dynamic_pointer_cast<AssetCell>(cell);
            auto path = collectionView_->indexPathForCell(*cell);
            if (asset && path && path->item() == item) asset->refreshIndexTitle(*m);
        }
    }
}

void PhotoPickerController::refreshBottomToolBarStatus() {
    auto picker = pickerOf(*this);
    // The done button stands for the whole bar: it is made after the preview button, which is used
    // below without a check of its own. In crop mode it is null and there is nothing to refresh.
    if (!picker || !okButton_) return;
    const bool any = !picker->selectedModels.empty();
    previewButton_->setEnabled(any);
    okButton_->setEnabled(any);
    okButton_->setTitle(doneButtonTitle(picker->selectedModels.size(), picker->maxImagesCount));
    if (originalPhotoButton_) {
        originalPhotoButton_->setEnabled(any);
        // An empty selection shows the button as off but leaves isSelectOriginalPhoto alone, so
        // the member's choice shows again once a photo is selected.
        originalPhotoButton_->setSelected(isSelectOriginalPhoto && originalPhotoButton_->isEnabled());
        originalPhotoLable_->setHidden(!originalPhotoButton_->isSelected());
    }
    if (isSelectOriginalPhoto) getSelectedPhotoBytes();
}

// The button's own state is flipped first and the field copied from it. The picker learns of the
// choice in viewWillDisappear, and the preview when it is pushed.
void PhotoPickerController::originalPhotoButtonClick() {
    if (!originalPhotoButton_) return;
    originalPhotoButton_->setSelected(!originalPhotoButton_->isSelected());
    isSelectOriginalPhoto = originalPhotoButton_->isSelected();
    originalPhotoLable_->setHidden(!isSelectOriginalPhoto);
    if (isSelectOriginalPhoto) getSelectedPhotoBytes();
}

void PhotoPickerController::getSelectedPhotoBytes() {
    auto picker = pickerOf(*this);
    if (picker) showOriginalBytes(picker->selectedModels, originalPhotoLable_);
}

void PhotoPickerController::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
    auto picker = pickerOf(*this);
    if (!picker) return;
    std::int64_t item = indexPath.item();
    if (hasCameraCell()) {
        if (item == 0) {
            // Checked before the camera opens, because a photo taken outside crop mode is added to
            // the selection: with a maximum of 9 and 9 selected, the tap only shows the alert.
            if (static_cast<std::int64_t>(picker->selectedModels.size()) >= picker->maxImagesCount) {
                picker->showMaximumAlert();
            } else {
                takePicture();
            }
            return;
        }
        // From here on `item` is an index into models_, no longer a grid position.
        --item;
    }
    if (item < 0 || item >= static_cast<std::int64_t>(models_.size())) return;
    const auto& m = models_[static_cast<std::size_t>(item)];
    // Crop mode is settled first, so neither the preview nor the video page opens from a crop
    // grid.
    if (isCrop) {
        openCropScreen(m);
        return;
    }
    if (m->type != AssetModelMediaTypeVideo) {
        // The preview gets the whole grid list, in grid order, so the tapped index fits it as it
        // stands.
        auto preview = std::make_shared<PhotoPreviewController>();
        preview->currentIndex = item;
        preview->models = models_;
        pushPhotoPrevireViewController(preview);
        return;
    }
    if (!picker->selectedModels.empty()) {
        picker->showAlertWithTitle("选择照片时不能选择视频");
        return;
    }
    auto video = std::make_shared<VideoPlayerController>();
    video->model = m;
    picker->pushViewController(video, true);
}

void PhotoPickerController::openCropScreen(const AssetModelPtr& m) {
    auto picker = pickerOf(*this);
    if (!picker || cropping_) return;
    // The previous crop goes first, so nothing but this crop's result can be read back.
    ImageManager::manager().removePhotoDocument();
    // Blocks further taps while the photo is being fetched; otherwise a double tap would push two
    // crop screens.
    cropping_ = true;
    auto weak = ui::weakFrom(this);
    ImageManager::manager().cropImageGetPhotoWithAsset(
        m->asset, [weak](gfx::ImagePtr photo, const media::ImageInfo&, bool isDegraded) {
            auto self = weak.lock();
            // Degraded versions are passed over and leave cropping_ set, so the wait goes on for
            // the full photo. The first full one clears the flag, and a repeated delivery then
            // stops here.
            if (!self || isDegraded || !photo || !self->cropping_) return;
            self->cropping_ = false;
            auto picker = pickerOf(*self);
            if (!picker) return;
            auto crop = std::make_shared<ui::ImageCropViewController>(photo);
            crop->onCrop = [weak](ui::ImageCropViewController&, const gfx::ImagePtr& cropped,
                                  const ui::Rect&) {
                if (auto s = weak.lock()) s->cropFinished(cropped);
            };
            crop->onCancel = [weak](ui::ImageCropViewController&) {
                auto s = weak.lock();
                if (auto p = s ? pickerOf(*s) : nullptr) p->popViewController(true);
            };
            picker->pushViewController(crop, true);
        });
    // A photo that never comes leaves the grid as it was: another tap tries again.
    std::weak_ptr<PhotoPickerController> again = weak;
    dispatch::main().after(static_cast<double>(picker->timeout()), [again] {
        if (auto self = again.lock()) self->cropping_ = false;
    });
}

// The file has to be written before the result is reported, since the crop is handed over as a
// saved file. On success okButtonClick takes its empty-selection path: the delegate gets empty
// lists and reads the crop back itself.
void PhotoPickerController::cropFinished(const gfx::ImagePtr& cropped) {
    auto picker = pickerOf(*this);
    if (!picker) return;
    picker->showProgressHUD();
    auto weak = ui::weakFrom(this);
    ImageManager::manager().savePhotoToDocumentWithImage(cropped, [weak](fnd::Status written) {
        auto self = weak.lock();
        if (!self) return;
        auto picker = pickerOf(*self);
        if (!written.ok()) {
            // Nothing to read back: the caller is not told, the member is.
            if (picker) {
                picker->hideProgressHUD();
                picker->showAlertWithTitle("图片保存失败，请重试");
            }
            return;
        }
        self->okButtonClick();
    });
}

void PhotoPickerController::pushPhotoPrevireViewController(
    const std::shared_ptr<PhotoPreviewController>& preview) {
    auto picker = pickerOf(*this);
    if (!picker) return;
    preview->isSelectOriginalPhoto = isSelectOriginalPhoto;
    auto weak = ui::weakFrom(this);
    // The preview works on the picker's shared selection, so on the way back the marks, cells and
    // bar are all derived again. The done block below skips this and goes straight to finishing.
    preview->backButtonClickBlock = [weak](bool original) {
        auto self = weak.lock();
        if (!self) return;
        self->isSelectOriginalPhoto = original;
        self->checkSelectedModels();
        if (self->collectionView_) self->collectionView_->reloadData();
        self->refreshBottomToolBarStatus();
    };
    preview->okButtonClickBlock = [weak](bool original) {
        auto self = weak.lock();
        if (!self) return;
        self->isSelectOriginalPhoto = original;
        self->okButtonClick();
    };
    picker->pushViewController(preview, true);
}

// Unlike a tap on a photo, this leaves the preview's models and currentIndex at their defaults.
void PhotoPickerController::previewButtonClick() {
    pushPhotoPrevireViewController(std::make_shared<PhotoPreviewController>());
}

void PhotoPickerController::okButtonClick() {
    auto picker = pickerOf(*this);
    if (!picker) return;
    sendEvent("Sendinfo_finish_Click");
    picker->showProgressHUD();
    const auto& selection = picker->selectedModels;
    auto delegate = picker->pickerDelegate.lock();
    // The way out for a crop, where nothing is selected. The picker closes only if the delegate
    // answers that it took the result; with no delegate, or one that answers false, it stays open.
    if (selection.empty()) {
        if (delegate &&
            delegate->imagePickerControllerDidFinishPickingPhotos(*picker, {}, {}, isSelectOriginalPhoto)) {
            picker->hideProgressHUD();
            picker->dismiss(true);
        }
        return;
    }
    // Shared by all the photo requests and kept alive by their callbacks. Each photo goes into the
    // slot of its place in the selection, so the result keeps the order of selection whatever the
    // order of arrival. With three photos arriving as third, first, second, `filled` has one, two,
    // then three slots set, and only the last arrival reports.
    struct Collect {
        std::vector<gfx::ImagePtr> photos;
        std::vector<PickerAsset> assets;
        std::vector<media::ImageInfo> infos;
        std::vector<bool> filled;
        bool reported = false;
    };
    auto collect = std::make_shared<Collect>();
    const std::size_t n = selection.size();
    collect->photos.resize(n);
    collect->assets.resize(n);
    collect->infos.resize(n);
    collect->filled.assign(n, false);
    ImageManager::manager().shouldFixOrientation = true;
    std::weak_ptr<ImagePickerController> weakPicker = picker;
    // Width and original choice are read once, so photos of one pick share the same settings even
    // if the fields change while they load.
    const double width = picker->photoWidth;
    const bool original = isSelectOriginalPhoto;
    for (std::size_t i = 0; i < n; ++i) {
        const auto m = selection[i];
        ImageManager::manager().getPhotoWithAsset(
            m->asset, [collect, i, m, weakPicker, width, original](
                          gfx::ImagePtr photo, const media::ImageInfo& info, bool isDegraded) {
                // A full photo delivered again before the report just overwrites its own slot;
                // after the report it is ignored, so the delegate is not told twice.
                if (isDegraded || !photo || collect->reported) return;
                const auto size = photo->size();
                // Scales to the picker's width and keeps the proportions: at 828, a photo of 4000
                // by 3000 becomes 828 by 621. The test avoids dividing by a width of zero.
                collect->photos[i] = ImageManager::scaleImage(
                    photo, ui::Size{width, size.width > 0 ? width * size.height / size.width : 0});
                collect->infos[i] = info;
                collect->assets[i] = m->asset;
                collect->filled[i] = true;
                if (std::find(collect->filled.begin(), collect->filled.end(), false) != collect->filled.end())
                    return;
                // Set before the delegate runs, so a delivery that arrives during those calls
                // cannot start a second report.
                collect->reported = true;
                auto picker = weakPicker.lock();
                if (!picker) return;
                // The answer of the photo call is dropped, because with photos selected the picker
                // closes either way. Delegate and handlers are both served, and the picker is
                // dismissed only after they have returned.
                if (auto d = picker->pickerDelegate.lock()) {
                    (void)d->imagePickerControllerDidFinishPickingPhotos(*picker, collect->photos,
                                                                         collect->assets, original);
                    d->imagePickerControllerDidFinishPickingPhotosWithInfos(
                        *picker, collect->photos, collect->assets, original, collect->infos);
                }
                if (picker->didFinishPickingPhotosHandle)
                    picker->didFinishPickingPhotosHandle(collect->photos, collect->assets, original);
                if (picker->didFinishPickingPhotosWithInfosHandle)
                    picker->didFinishPickingPhotosWithInfosHandle(collect->photos, collect->assets, original,
                                                                  collect->infos);
                picker->hideProgressHUD();
                picker->dismiss(true);
            });
    }
}

// Dismisses first and tells the delegate and the handler afterwards; the local shared pointer
// keeps the picker alive through those calls.
void PhotoPickerController::cancel() {
    auto picker = pickerOf(*this);
    if (!picker) return;
    sendEvent("Sendinfo_Takephoto_Cancel");
    auto keep = picker;
    picker->dismiss(true);
    if (auto delegate = picker->pickerDelegate.lock()) delegate->imagePickerControllerDidCancel(*picker);
    if (picker->imagePickerControllerDidCancelHandle) picker->imagePickerControllerDidCancelHandle();
}

void PhotoPickerController::takePicture() {
    sendEvent("Sendinfo_Camera_Click");
    auto camera = media::Camera::shared();
    if (!camera->isAvailable()) {
        VLOG_DEBUG("the device has no camera");
        return;
    }
    auto weak = ui::weakFrom(this);
    camera->takePhoto([weak](std::optional<media::CapturedPhoto> photo) {
        auto self = weak.lock();
        // Covers a camera closed without a photo, which arrives as an empty optional, and a
        // capture that is not an image.
        if (!self || !photo || photo->mediaType != "public.image" || !photo->originalImage) return;
        auto picker = pickerOf(*self);
        if (!picker) return;
        // A crop pick goes on to the crop screen. Otherwise the new photo is saved, added to the
        // selection and the whole pick finished at once, along with the photos selected earlier.
        if (self->isCrop) {
            self->takePhotoSave(photo->originalImage);
            return;
        }
        picker->showProgressHUD();
        ImageManager::manager().savePhotoWithImage(photo->originalImage, [weak] {
            auto s = weak.lock();
            if (!s) return;
            s->reloadPhotoArray(true);
            s->okButtonClick();
        });
    });
}

// The photo is cropped from its library entry, so it must be saved and the album read again first.
// The reload puts it at the front of models_, which is why front() is the one to open; it is not
// selected, since a crop is reported with an empty selection.
void PhotoPickerController::takePhotoSave(const gfx::ImagePtr& image) {
    auto weak = ui::weakFrom(this);
    ImageManager::manager().savePhotoWithImage(image, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->reloadPhotoArray(false);
        if (!self->models_.empty()) self->openCropScreen(self->models_.front());
    });
}

// Fetches the camera roll afresh and adds only its last asset to the grid, so the other models
// keep their objects and marks. The album callback has to run before the call returns, because
// `model` is read right after it.
void PhotoPickerController::reloadPhotoArray(bool selectNewest) {
    auto picker = pickerOf(*this);
    if (!picker) return;
    ImageManager::manager().getCameraRollAlbum(picker->allowPickingVideo(), picker->allowPickingImage(),
                                               [this](AlbumModelPtr album) { model = std::move(album); });
    picker->hideProgressHUD();
    if (!model || model->models().empty()) return;
    auto newest = model->models().back();
    models_.insert(models_.begin(), newest);
    // The limit is checked again here; at the maximum the photo still joins the grid but stays
    // unselected.
    if (selectNewest && static_cast<std::int64_t>(picker->selectedModels.size()) < picker->maxImagesCount) {
        newest->isSelected = true;
        picker->selectedModels.push_back(newest);
        refreshBottomToolBarStatus();
    }
    if (collectionView_) collectionView_->reloadData();
    // The flag is used up by each scroll, so it has to be raised again for this one.
    shouldScrollToBottom_ = true;
    scrollCollectionViewToBottom();
}

// Scrolls once per raised flag, without animation. The last item is counted with the camera cell:
// ten photos and a camera make 11 items, so it goes to item 10. With no models yet it returns with
// the flag still set, and a later call does the scroll.
void PhotoPickerController::scrollCollectionViewToBottom() {
    if (!shouldScrollToBottom_ || models_.empty() || !collectionView_) return;
    const auto count = numberOfItems(*collectionView_, 0);
    collectionView_->scrollToItem(ui::IndexPath::forItem(count - 1, 0),
                                  ui::CollectionViewScrollPosition::Bottom, false);
    shouldScrollToBottom_ = false;
}

// Runs whenever the page goes out of sight, including under a pushed preview. The original-photo
// choice is stored in the picker, from where viewDidLoad of the next grid takes it. The handle
// receives the current album, which may be a newer object than the one the page was opened with,
// and in crop mode the notification goes out before it.
void PhotoPickerController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (auto picker = pickerOf(*this)) picker->isSelectOriginalPhoto = isSelectOriginalPhoto;
    if (backButtonClickHandle) {
        if (isCrop) fnd::NotificationCenter::defaultCenter().post(kIsCropNotification);
        backButtonClickHandle(model);
    }
}

/*
 * Turns a screen name into a presented picker, preview or browser. It first climbs to the topmost
 * presented controller, then the branch for the name builds its flow, with sample photos from
 * newestPhotos where it needs them and one shared delegate for the pickers. Failures come back as
 * codes: 1 for no screen, 2 for an empty photo list, 3 for an unknown name. The screen is looked
 * up before the name is checked, so an unknown name without a screen gives code 1.
 */
#include "Picker/PhotoTestHost.h"

#include "PhotoBrowser/PhotoGroupView.h"
#include "Picker/ImageManager.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PhotoPickerController.h"
#include "Picker/PhotoPreviewController.h"
#include "Reusable/Base/ToolUntil.h"
#include "ui/ImageView.h"
#include "ui/Make.h"

namespace {

// The host's delegate takes what the picker reports and forgets it.
struct TourDelegate : ImagePickerControllerDelegate {
    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController&,
                                                     const std::vector<gfx::ImagePtr>&,
                                                     const std::vector<PickerAsset>&, bool) override {
        // True tells the picker that the photos were taken; PickedPhotos answers false when its
        // page is gone.
        return true;
    }
};

// The picker's pickerDelegate is a weak pointer, so a delegate made on the spot would expire at
// once. The function-local static keeps a single one alive for the rest of the run.
std::shared_ptr<TourDelegate>& tourDelegate() {
    static auto delegate = std::make_shared<TourDelegate>();
    return delegate;
}

// Walks the library from the newest photo and keeps those with at least 300 pixels on both sides:
// 300 x 300 counts, 4000 x 299 does not. The result may hold fewer than `count` photos, or none.
std::vector<media::AssetPtr> newestPhotos(std::size_t count) {
    auto all = media::PhotoLibrary::shared()->fetchAllAssets(
        {media::MediaType::Image, media::SortOrder::CreationDateDescending});
    std::vector<media::AssetPtr> out;
    for (const auto& a : all) {
        if (out.size() == count) break;
        if (a->pixelWidth >= 300 && a->pixelHeight >= 300) out.push_back(a);
    }
    return out;
}

}  // namespace

fnd::Status openPhotoTestHost(const std::string& which) {
    auto current = ToolUntil::currentViewController();
    while (current && current->presentedViewController()) current = current->presentedViewController();
    if (!current) return fnd::makeError("velmor.photos", 1, "no screen to open the photos over");
    if (which == "albums" || which == "grid" || which == "crop") {
        auto picker = ImagePickerController::initWithMaxImagesCount(which == "crop" ? 1 : 9, tourDelegate());
        picker->setAllowPickingVideo(false);
        picker->allowPickingOriginalPhoto = which != "crop";
        // Popping the picker's top page before it is presented makes it open one level further
        // back, without a visible step.
        if (which == "albums") picker->popViewController(false);
        current->present(picker, true);
        return {};
    }
    if (which == "preview" || which == "guide") {
        const auto photos = newestPhotos(4);
        if (photos.empty()) return fnd::makeError("velmor.photos", 2, "the library has no photos");
        std::vector<PickerAsset> assets(photos.begin(), photos.end());
        if (which == "guide") {
            auto picker = ImagePickerController::initWithSelectedAssetsToGuidePic(assets, {}, 1);
            // This initializer takes no delegate, unlike initWithMaxImagesCount, so it is set by
            // hand before the picker appears.
            picker->pickerDelegate = tourDelegate();
            current->present(picker, true);
            return {};
        }
        auto picker = ImagePickerController::initWithMaxImagesCount(9, tourDelegate());
        picker->setAllowPickingVideo(false);
        picker->setSelectedAssets(assets);
        auto preview = std::make_shared<PhotoPreviewController>();
        // Pushed without animation before the picker is presented, so the preview is the page that
        // slides in and the grid lies behind it.
        picker->pushViewController(preview, false);
        current->present(picker, true);
        return {};
    }
    if (which == "browser") {
        const auto photos = newestPhotos(3);
        if (photos.empty()) return fnd::makeError("velmor.photos", 2, "the library has no photos");
        // The navigation controller's view also covers the bar, so it is preferred when there is
        // one.
        auto container =
            current->navigationController() ? current->navigationController()->view() : current->view();
        std::vector<PhotoGroupItemPtr> items;
        for (std::size_t i = 0; i < photos.size(); ++i) {
            // The thumbnails stand in a row, 100 wide with gaps of 10: x is 20, 130 and 240.
            auto thumb =
                ui::make<ui::ImageView>(ui::Rect{20.0 + 110.0 * static_cast<double>(i), 300, 100, 100});
            thumb->setContentMode(ui::ContentMode::ScaleAspectFill);
            thumb->setClipsToBounds(true);
            container->addSubview(thumb);
            auto item = std::make_shared<PhotoGroupItem>();
            item->thumbView = thumb;
            item->thumbImageSize = ui::Size{100, 100};
            item->assetId = photos[i]->localIdentifier;
            // Held weakly, as the picture may arrive after the thumbnail has gone.
            std::weak_ptr<ui::ImageView> weak = thumb;
            ImageManager::share().getPhotoWithAsset(
                PickerAsset{photos[i]}, 100, [weak](gfx::ImagePtr image, const media::ImageInfo&, bool) {
                    if (auto v = weak.lock()) v->setImage(image);
                });
            items.push_back(item);
        }
        auto browser = PhotoGroupView::initWithGroupItems(items);
        browser->presentFromImageView(items[1]->thumbView, container, true, nullptr);
        return {};
    }
    return fnd::makeError("velmor.photos", 3, "unknown photo screen \"" + which + "\"");
}

// The photo picker's delegate for a page that opens the picker and takes the assets of what
// was picked. The page is held weakly (the page holds this), and only a page that is still
// there takes the photos. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Picker/ImagePickerController.h"

template <class Page>
class PickedPhotos final : public ImagePickerControllerDelegate {
public:
    using Take = std::function<void(Page&, const std::vector<PickerAsset>&)>;

    PickedPhotos(std::weak_ptr<Page> page, Take take) : page_(std::move(page)), take_(std::move(take)) {}

    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& /*picker*/,
                                                     const std::vector<gfx::ImagePtr>& /*photos*/,
                                                     const std::vector<PickerAsset>& assets,
                                                     bool /*isSelectOriginalPhoto*/) override {
        auto page = page_.lock();
        if (!page || !take_) return false;
        take_(*page, assets);
        return true;
    }

private:
    std::weak_ptr<Page> page_;
    Take take_;
};

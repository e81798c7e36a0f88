// What the photo picker tells the screen that opened it. All calls are optional; the
// picker has saved the crop as "cropped.png" in the documents folder before it calls
// imagePickerController, and closes itself once the call has returned (a delegate may
// dismiss it itself during the call). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "graphics/Image.h"
#include "ui/ViewController.h"

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // imagePickerController:didFinishPickingPhotos:sourceAssets:isSelectOriginalPhoto:
    // (the source assets are the library's identifiers of the photos).
    virtual void imagePickerController(ui::ViewController& /*picker*/,
                                       const std::vector<gfx::ImagePtr>& /*photos*/,
                                       const std::vector<std::string>& /*sourceAssets*/,
                                       bool /*isSelectOriginalPhoto*/) {}
};

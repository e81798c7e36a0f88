#include <string>

#include "Picker/UIImage+MyBundle.h"

gfx::ImagePtr imageNamedFromMyBundle(std::string_view name) {
    std::string entry(name);
    // The bundle's file names carry ".png"; its drawings are found by their stem at the
    // screen's scale.
    if (entry.size() > 4 && entry.ends_with(".png")) entry.resize(entry.size() - 4);
    if (auto image = gfx::Image::named("ImagePickerController.bundle." + entry)) return image;
    // A framework build kept the bundle inside the framework; this app has no frameworks.
    return gfx::Image::named("Frameworks.ImagePickerController.framework.ImagePickerController.bundle." +
                             entry);
}

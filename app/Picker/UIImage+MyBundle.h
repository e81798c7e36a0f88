// The picker's own pictures, kept apart from the app's in "ImagePickerController.bundle".
// Bundle entries here are flat names, so "ImagePickerController.bundle/x.png" is drawn as
// "ImagePickerController.bundle.x" (app/Resources/images). Any thread.
#pragma once

#include <string_view>

#include "graphics/Image.h"

gfx::ImagePtr imageNamedFromMyBundle(std::string_view name);

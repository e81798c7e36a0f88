// Opens the picker's and the browser's screens over the screen on top, for headless tours
// (until the feed opens them itself): "albums", "grid", "crop", "preview", "guide",
// "browser". An unknown name is an error value.
#pragma once

#include <string>

#include "foundation/Result.h"

[[nodiscard]] fnd::Status openPhotoTestHost(const std::string& which);

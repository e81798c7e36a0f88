// The pixel size a picture's header gives, read without decoding the picture.
#pragma once

#include <optional>
#include <string_view>

namespace fixture {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size in a JPEG's frame header or a PNG's header chunk; none for anything else, a header
// cut short, or a size of no pixels.
std::optional<PictureSize> pictureSize(std::string_view bytes);

}  // namespace fixture

// Genuine pictures of many pixels that take little room: one colour, which JPEG and PNG
// compress to almost nothing (an 8000 x 6000 JPEG is a few hundred kilobytes).
#pragma once

#include <string>

#include <vips/vips.h>

namespace large {

// A JPEG of `width` x `height` in one colour, with the EXIF orientation when it is not 1.
inline std::string oneColourJpeg(int width, int height, int orientation = 1) {
    if (VIPS_INIT("velmor-tests") != 0) return {};
    VipsImage* black = nullptr;
    VipsImage* lit = nullptr;
    VipsImage* photo = nullptr;
    std::string out;
    double scale[3] = {1, 1, 1};
    double offset[3] = {200, 120, 40};
    if (vips_black(&black, width, height, "bands", 3, nullptr) == 0 &&
        vips_linear(black, &lit, scale, offset, 3, "uchar", TRUE, nullptr) == 0 &&
        vips_copy(lit, &photo, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) == 0) {
        if (orientation != 1) vips_image_set_int(photo, VIPS_META_ORIENTATION, orientation);
        void* buffer = nullptr;
        std::size_t length = 0;
        if (vips_jpegsave_buffer(photo, &buffer, &length, "Q", 90, nullptr) == 0) {
            out.assign(static_cast<const char*>(buffer), length);
            g_free(buffer);
        }
    }
    for (VipsImage* image : {photo, lit, black}) {
        if (image) g_object_unref(image);
    }
    return out;
}

}  // namespace large

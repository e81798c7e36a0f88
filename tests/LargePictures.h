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

// Pictures whose decoders hold far more than their pixels at 8 bits: a progressive JPEG (its
// coefficients kept at full size: three components of 16 bits each, or half that subsampled
// 4:2:0), a PNG of 16 bits a channel with alpha, interlaced or not, and a GIF; and, beside them,
// an 8-bit RGB PNG and a WebP. One colour each.
enum class Kind { ProgressiveJpeg, SubsampledProgressiveJpeg, Png16, InterlacedPng16, RgbPng, Gif, WebP };

inline std::string oneColour(Kind kind, int width, int height) {
    if (VIPS_INIT("velmor-tests") != 0) return {};
    const bool deep = kind == Kind::Png16 || kind == Kind::InterlacedPng16;
    VipsImage* black = nullptr;
    VipsImage* lit = nullptr;
    VipsImage* picture = nullptr;
    std::string out;
    double scale[4] = {1, 1, 1, 1};
    double offset[4] = {200, 120, 40, 255};
    double deepScale[4] = {257, 257, 257, 257};
    double zero[4] = {0, 0, 0, 0};
    const int bands = deep ? 4 : 3;
    bool made = vips_black(&black, width, height, "bands", bands, nullptr) == 0;
    if (made) {
        VipsImage* eight = nullptr;
        made = vips_linear(black, &eight, scale, offset, bands, "uchar", TRUE, nullptr) == 0;
        if (made && deep) {
            VipsImage* wide = nullptr;
            made = vips_linear(eight, &wide, deepScale, zero, bands, nullptr) == 0 &&
                   vips_cast(wide, &lit, VIPS_FORMAT_USHORT, nullptr) == 0;
            if (wide) g_object_unref(wide);
            g_object_unref(eight);
        } else {
            lit = eight;
        }
    }
    made = made && vips_copy(lit, &picture, "interpretation",
                             deep ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB, nullptr) == 0;
    void* buffer = nullptr;
    std::size_t length = 0;
    if (made) {
        int saved = -1;
        switch (kind) {
            case Kind::ProgressiveJpeg:
            case Kind::SubsampledProgressiveJpeg:
                saved = vips_jpegsave_buffer(
                    picture, &buffer, &length, "Q", 90, "interlace", TRUE, "subsample_mode",
                    kind == Kind::ProgressiveJpeg ? VIPS_FOREIGN_SUBSAMPLE_OFF : VIPS_FOREIGN_SUBSAMPLE_ON,
                    nullptr);
                break;
            case Kind::Png16:
            case Kind::InterlacedPng16:
                saved = vips_pngsave_buffer(picture, &buffer, &length, "interlace",
                                            kind == Kind::InterlacedPng16, "compression", 1, nullptr);
                break;
            case Kind::RgbPng:
                saved = vips_pngsave_buffer(picture, &buffer, &length, "compression", 1, nullptr);
                break;
            case Kind::Gif:
                saved = vips_gifsave_buffer(picture, &buffer, &length, nullptr);
                break;
            case Kind::WebP:
                saved = vips_webpsave_buffer(picture, &buffer, &length, nullptr);
                break;
        }
        if (saved == 0) out.assign(static_cast<const char*>(buffer), length);
        g_free(buffer);
    }
    for (VipsImage* image : {picture, lit, black}) {
        if (image) g_object_unref(image);
    }
    return out;
}

}  // namespace large

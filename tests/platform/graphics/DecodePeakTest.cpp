// What a decode holds at most, as the loader counts it from the header, against what it holds
// when it runs: for every kind of picture the loader takes, the most the heap holds at once over
// its decode (at the narrowest and the widest width the photo folder checks, at an upload's
// width, and whole)
// stays within the count. Each picture is large enough that what its decoder keeps (a lossless
// WebP's whole picture, an interlaced PNG, a GIF's frames, a progressive JPEG's coefficients)
// is well past the count's allowance for the library's own buffers, so a count that left it
// out fails here.
//
// The heap is measured exactly under the address sanitiser (its allocator's hooks count every
// allocation and free of every thread); elsewhere from the rise of resident memory, which the
// kernel's high-water mark gives. Nothing here depends on time.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <malloc.h>
#include <vips/vips8>

#include "../../../bench/support/PeakMemory.h"
#include "graphics/DecodeBudget.h"
#include "graphics/Image.h"
#include "testing/TestEnvironment.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMOR_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMOR_HEAP_HOOKS 1
#endif
#endif
#ifdef VELMOR_HEAP_HOOKS
// The sanitiser's allocator interface (not every compiler ships its header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onAllocated)(const volatile void*, std::size_t),
                                              void (*onFreed)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace {

namespace fs = std::filesystem;
using vips::VImage;

#ifdef VELMOR_HEAP_HOOKS
std::atomic<std::int64_t> gLive{0};
std::atomic<std::int64_t> gPeak{0};

void onAllocated(const volatile void*, std::size_t size) {
    const std::int64_t now =
        gLive.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
    std::int64_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

void onFreed(const volatile void* p) {
    if (p) gLive.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
}
#endif

// The most `work` adds to what the process holds at once, in bytes.
std::uint64_t peakRiseOf(const std::function<void()>& work) {
#ifdef VELMOR_HEAP_HOOKS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocated, onFreed) != 0;
    EXPECT_TRUE(installed);
    const std::int64_t before = gLive.load();
    gPeak.store(before);
    work();
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, gPeak.load() - before));
#else
    return bench::peakBytesOf(work);
#endif
}

enum class Kind {
    LossyWebP,
    LossyWebPWithAlpha,
    LosslessWebP,
    LosslessWebPWithAlpha,
    AnimatedLossyWebP,
    AnimatedLosslessWebP,
    Gif,
    Png,
    BaselineJpeg,
    ProgressiveJpeg,
};

struct Case {
    const char* name;
    Kind kind;
    int width, height;
    int bands = 3;     // PNG: 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
    int bitDepth = 8;  // PNG: 1, 2, 4, 8 or 16; a palette when `palette`
    bool interlaced = false;
    bool palette = false;
    bool subsampled = false;  // JPEG: 4:2:0, else 4:4:4
};

// A picture with detail in every band, so that no encoder can store it as one colour.
VImage pattern(int width, int height, int bands, int levels) {
    const VImage xy = VImage::xyz(width, height);
    const VImage x = xy.extract_band(0), y = xy.extract_band(1);
    const auto whole = [](const VImage& v) { return v.cast(VIPS_FORMAT_INT); };
    std::vector<VImage> planes = {whole(x / 7 + y / 5), whole(x / 3), whole(y / 11), whole(x / 13 + y / 2)};
    VImage out = planes[0];
    for (int b = 1; b < bands; ++b) out = out.bandjoin(planes[static_cast<std::size_t>(b)]);
    const double step = 256.0 / levels;
    out = ((out % levels) * step).cast(VIPS_FORMAT_UCHAR);
    const bool grey = bands <= 2;
    return out.copy(
        VImage::option()->set("interpretation", grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB));
}

std::string bytesOf(void* buffer, std::size_t length) {
    std::string out(static_cast<const char*>(buffer), length);
    g_free(buffer);
    return out;
}

std::string make(const Case& c, int width, int height) {
    void* buffer = nullptr;
    std::size_t length = 0;
    switch (c.kind) {
        case Kind::LossyWebP:
        case Kind::LossyWebPWithAlpha:
        case Kind::LosslessWebP:
        case Kind::LosslessWebPWithAlpha: {
            const bool alpha = c.kind == Kind::LossyWebPWithAlpha || c.kind == Kind::LosslessWebPWithAlpha;
            const bool lossless = c.kind == Kind::LosslessWebP || c.kind == Kind::LosslessWebPWithAlpha;
            pattern(width, height, alpha ? 4 : 3, 64)
                .write_to_buffer(".webp", &buffer, &length,
                                 VImage::option()->set("lossless", lossless)->set("effort", 0));
            break;
        }
        case Kind::AnimatedLossyWebP:
        case Kind::AnimatedLosslessWebP: {
            VImage frames = pattern(width, 2 * height, 4, 64);
            frames.set("page-height", height);
            frames.set("delay", std::vector<int>{100, 100});
            frames.write_to_buffer(
                ".webp", &buffer, &length,
                VImage::option()->set("lossless", c.kind == Kind::AnimatedLosslessWebP)->set("effort", 0));
            break;
        }
        case Kind::Gif:
            pattern(width, height, 3, 4)
                .write_to_buffer(".gif", &buffer, &length, VImage::option()->set("effort", 1));
            break;
        case Kind::Png: {
            VImage picture = pattern(width, height, c.palette ? 3 : c.bands, 1 << std::min(c.bitDepth, 8));
            if (c.bitDepth == 16) {
                picture = (picture.cast(VIPS_FORMAT_USHORT) * 257)
                              .cast(VIPS_FORMAT_USHORT)
                              .copy(VImage::option()->set("interpretation", c.bands <= 2
                                                                                ? VIPS_INTERPRETATION_GREY16
                                                                                : VIPS_INTERPRETATION_RGB16));
            }
            auto* options = VImage::option()
                                ->set("interlace", c.interlaced)
                                ->set("compression", 1)
                                ->set("bitdepth", c.bitDepth);
            if (c.palette) options->set("palette", true)->set("effort", 1);
            picture.write_to_buffer(".png", &buffer, &length, options);
            break;
        }
        case Kind::BaselineJpeg:
        case Kind::ProgressiveJpeg:
            pattern(width, height, 3, 256)
                .write_to_buffer(".jpg", &buffer, &length,
                                 VImage::option()
                                     ->set("Q", 85)
                                     ->set("interlace", c.kind == Kind::ProgressiveJpeg)
                                     ->set("subsample_mode", c.subsampled ? VIPS_FOREIGN_SUBSAMPLE_ON
                                                                          : VIPS_FOREIGN_SUBSAMPLE_OFF));
            break;
    }
    return bytesOf(buffer, length);
}

std::span<const std::uint8_t> spanOf(const std::string& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

std::string mib(std::uint64_t bytes) {
    return std::to_string(static_cast<double>(bytes) / (1 << 20)).substr(0, 6) + " MiB";
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class DecodePeakTest : public harness::TestEnvironment, public ::testing::WithParamInterface<Case> {};

TEST_P(DecodePeakTest, WhatADecodeHoldsStaysWithinItsCount) {
    const Case& c = GetParam();
    std::string data;
    try {
        data = make(c, c.width, c.height);
        const std::string small = make(c, 64, 48);
        // The first decode of a kind starts the image library's parts for it, once a process.
        const fs::path warm = env().home() / "warm";
        std::ofstream(warm, std::ios::binary).write(small.data(), static_cast<std::streamsize>(small.size()));
        ASSERT_TRUE(gfx::Image::fromFileScaledToWidth(warm, 32).ok());
        ASSERT_TRUE(gfx::Image::fromFileWithinLimit(warm).ok());
    } catch (const vips::VError& e) {
        FAIL() << "making the picture: " << e.what();
    }
    ASSERT_FALSE(data.empty());
    const fs::path file = env().home() / "picture";
    std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));

    for (const int width : {32, 600, 2048, 0}) {
        SCOPED_TRACE(width ? "scaled to " + std::to_string(width) + " pixels wide" : std::string("whole"));
        const auto counted = gfx::pictureDecodeCost(spanOf(data), width);
        if (!counted.ok()) {
            // Refused from its header: only a whole decode may be, never one the grid shows.
            ASSERT_EQ(width, 0) << counted.error().message;
            EXPECT_FALSE(gfx::Image::fromFileWithinLimit(file).ok());
            continue;
        }
        ASSERT_LE(*counted, gfx::kDecodePeakBytes);
        bool decoded = false;
        const std::uint64_t held = peakRiseOf([&] {
            auto image = width ? gfx::Image::fromFileScaledToWidth(file, width)
                               : gfx::Image::fromFileWithinLimit(file);
            decoded = image.ok();
            EXPECT_TRUE(image.ok()) << image.error().message;
        });
        ASSERT_TRUE(decoded);
        EXPECT_LE(held, *counted) << "held " << mib(held) << ", counted " << mib(*counted);
        RecordProperty(width ? "held_MiB_at_" + std::to_string(width) : std::string("held_MiB_whole"),
                       mib(held));
    }
}

const Case kCases[] = {
    {"LossyWebP", Kind::LossyWebP, 3000, 2500},
    {"LossyWebPWithAlpha", Kind::LossyWebPWithAlpha, 3000, 2500},
    {"LosslessWebP", Kind::LosslessWebP, 3000, 2500},
    {"LosslessWebPWithAlpha", Kind::LosslessWebPWithAlpha, 3000, 2500},
    {"AnimatedLossyWebP", Kind::AnimatedLossyWebP, 2500, 2000},
    {"AnimatedLosslessWebP", Kind::AnimatedLosslessWebP, 2500, 2000},
    {"Gif", Kind::Gif, 2500, 2500},
    {"BaselineJpeg", Kind::BaselineJpeg, 6000, 4000, 3, 8, false, false, true},
    {"ProgressiveJpeg444", Kind::ProgressiveJpeg, 3000, 3000},
    {"ProgressiveJpeg420", Kind::ProgressiveJpeg, 4000, 4000, 3, 8, false, false, true},
    // Every depth a PNG may have, each colour type at its depths, streamed and interlaced: an
    // interlaced PNG is held whole at 8 bits a sample below 8, at 16 bits for 16.
    {"PngGrey1", Kind::Png, 6000, 6000, 1, 1},
    {"PngGrey1Interlaced", Kind::Png, 6000, 6000, 1, 1, true},
    {"PngGrey2", Kind::Png, 6000, 6000, 1, 2},
    {"PngGrey2Interlaced", Kind::Png, 6000, 6000, 1, 2, true},
    {"PngGrey4", Kind::Png, 6000, 6000, 1, 4},
    {"PngGrey4Interlaced", Kind::Png, 6000, 6000, 1, 4, true},
    {"PngGrey8", Kind::Png, 6000, 6000, 1, 8},
    {"PngGrey8Interlaced", Kind::Png, 6000, 6000, 1, 8, true},
    {"PngGrey16", Kind::Png, 4000, 4000, 1, 16},
    {"PngGrey16Interlaced", Kind::Png, 4000, 4000, 1, 16, true},
    {"PngGreyAlpha8", Kind::Png, 4000, 4000, 2, 8},
    {"PngGreyAlpha8Interlaced", Kind::Png, 4000, 4000, 2, 8, true},
    {"PngGreyAlpha16", Kind::Png, 3000, 3000, 2, 16},
    {"PngGreyAlpha16Interlaced", Kind::Png, 3000, 3000, 2, 16, true},
    {"PngPalette1", Kind::Png, 4000, 4000, 3, 1, false, true},
    {"PngPalette1Interlaced", Kind::Png, 4000, 4000, 3, 1, true, true},
    {"PngPalette2", Kind::Png, 4000, 4000, 3, 2, false, true},
    {"PngPalette2Interlaced", Kind::Png, 4000, 4000, 3, 2, true, true},
    {"PngPalette4", Kind::Png, 4000, 4000, 3, 4, false, true},
    {"PngPalette4Interlaced", Kind::Png, 4000, 4000, 3, 4, true, true},
    {"PngPalette8", Kind::Png, 4000, 4000, 3, 8, false, true},
    {"PngPalette8Interlaced", Kind::Png, 4000, 4000, 3, 8, true, true},
    {"PngRgb8", Kind::Png, 4000, 4000, 3, 8},
    {"PngRgb8Interlaced", Kind::Png, 4000, 4000, 3, 8, true},
    {"PngRgb16", Kind::Png, 3000, 3000, 3, 16},
    {"PngRgb16Interlaced", Kind::Png, 3000, 3000, 3, 16, true},
    {"PngRgba8", Kind::Png, 4000, 3000, 4, 8},
    {"PngRgba8Interlaced", Kind::Png, 4000, 3000, 4, 8, true},
    {"PngRgba16", Kind::Png, 2500, 2500, 4, 16},
    {"PngRgba16Interlaced", Kind::Png, 2500, 2500, 4, 16, true},
};

INSTANTIATE_TEST_SUITE_P(EveryKindOfPicture, DecodePeakTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

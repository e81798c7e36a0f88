// Photos scaled on many threads at once, as the picture worker and the photo library do, with the
// image library's run-time SIMD compiler on: each result must be the one the same scaling gives
// on one thread (a program compiled into memory another thread was handed, or freed under it,
// gives other pixels or a crash).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <vips/vips.h>
// Declared without the glib types it uses: after vips.h.
#include <vips/vector.h>

#include "graphics/Image.h"
#include "graphics/detail/GeneratedCodeGuard.h"
#include "testing/TestEnvironment.h"

namespace {

using gfx::Image;

class ImageThreadsTest : public harness::TestEnvironment {};

// An RGB photo with detail to scale: gradients under a grain that differs picture by picture.
std::vector<std::uint8_t> photoJpeg(int w, int h, int seed) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int grain = static_cast<int>(noise % 17) - 8;
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / w + grain, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / h + grain, 0, 255));
            p[2] = static_cast<std::uint8_t>((x + y + seed * 37) % 256);
            p[3] = 255;
        }
    }
    return Image::fromRgba(w, h, px).value()->jpegData(0.9).value();
}

// The scalings a worker runs: from the file and from the data (both shrink on load, then reduce),
// and a decoded photo resized; each width gives the reducers their own programs.
std::vector<std::vector<std::uint8_t>> scaleAll(const std::vector<std::filesystem::path>& files,
                                                const std::vector<std::vector<std::uint8_t>>& data) {
    std::vector<std::vector<std::uint8_t>> out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (int width : {37, 61, 97, 150}) {
            auto fromFile = Image::fromFileScaledToWidth(files[i], width);
            auto fromData = Image::decodeScaledToWidth(data[i], width + 11);
            for (const auto* r : {&fromFile, &fromData}) {
                out.push_back(r->ok() ? r->value()->rgbaPixels().value() : std::vector<std::uint8_t>{});
            }
            std::vector<std::uint8_t> resized;
            if (auto decoded = Image::decode(data[i]); decoded.ok()) {
                if (auto r = (*decoded)->scaledToPixelSize(width, width * 2 / 3); r.ok())
                    resized = (*r)->rgbaPixels().value();
            }
            out.push_back(std::move(resized));
        }
    }
    return out;
}

TEST_F(ImageThreadsTest, ManyThreadsScalingPhotosAtOnceGetTheOneThreadResults) {
    std::vector<std::filesystem::path> files;
    std::vector<std::vector<std::uint8_t>> data;
    for (int i = 0; i < 3; ++i) {
        data.push_back(photoJpeg(400 - i * 48, 300 - i * 32, i));
        files.push_back(env().home() / ("IMG_" + std::to_string(i) + ".jpg"));
        std::ofstream(files.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(data.back().data()),
                   static_cast<std::streamsize>(data.back().size()));
    }
    // The fast path is what is tested: the SIMD compiler is on, behind the guard libvips binds to.
    gfx::startImageLibrary();
    ASSERT_TRUE(gfx::detail::generatedCodeGuarded());
    ASSERT_TRUE(vips_vector_isenabled());

    const auto expected = scaleAll(files, data);
    for (const auto& pixels : expected) ASSERT_FALSE(pixels.empty());

    constexpr int kThreads = 8, kRounds = 2;
    std::vector<std::vector<std::vector<std::uint8_t>>> results(kThreads * kRounds);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                results[t * kRounds + round] = scaleAll(files, data);
        });
    }
    for (auto& t : threads) t.join();
    for (std::size_t run = 0; run < results.size(); ++run) {
        ASSERT_EQ(results[run].size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(results[run][i] == expected[i]) << "run " << run << ", scaling " << i;
    }
}

}  // namespace

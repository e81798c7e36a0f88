// A 12-megapixel JPEG (made at start) scaled to width 600 and encoded at
// quality 0.9: ours beside libvips' own thumbnail call on the same bytes
// (the vipsthumbnail command is not installed here).
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <vips/vips8>

#include "graphics/Image.h"

namespace {

const std::vector<std::uint8_t>& photo() {
    static std::vector<std::uint8_t> jpeg = [] {
        const int w = 4000, h = 3000;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = static_cast<std::uint8_t>(x * 255 / w), p[1] = static_cast<std::uint8_t>(y * 255 / h);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 255), p[3] = 255;
            }
        }
        return gfx::Image::fromRgba(w, h, px).value()->jpegData(0.9).value();
    }();
    return jpeg;
}

void BM_Ours(benchmark::State& state) {
    const auto& data = photo();
    for (auto _ : state) {
        auto img = gfx::Image::decodeScaledToWidth(data, 600);
        auto out = img.value()->jpegData(0.9);
        benchmark::DoNotOptimize(out.value().size());
    }
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond);

void BM_VipsThumbnail(benchmark::State& state) {
    const auto& data = photo();
    for (auto _ : state) {
        VipsBlob* blob = vips_blob_new(nullptr, data.data(), data.size());
        vips::VImage t =
            vips::VImage::thumbnail_buffer(blob, 600, vips::VImage::option()->set("height", VIPS_MAX_COORD));
        void* buf = nullptr;
        std::size_t len = 0;
        t.write_to_buffer(".jpg", &buf, &len, vips::VImage::option()->set("Q", 90));
        g_free(buf);
        vips_area_unref(VIPS_AREA(blob));
        benchmark::DoNotOptimize(len);
    }
}
BENCHMARK(BM_VipsThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

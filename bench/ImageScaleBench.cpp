// A 12-megapixel JPEG (made at start) scaled to width 600 and encoded at
// quality 0.9: ours beside libvips' own thumbnail call on the same bytes
// (the vipsthumbnail command is not installed here).
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <vips/vips8>

#include "graphics/Image.h"
#include "support/PhotoFolder.h"

namespace {

const std::vector<std::uint8_t>& photo() {
    static const std::vector<std::uint8_t> jpeg = bench::cameraPhotoJpeg(0);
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

// A 12-megapixel JPEG (made at start) scaled to width 600 and encoded at
// quality 0.9: ours beside libvips' own thumbnail call on the same bytes
// (the vipsthumbnail command is not installed here). Then a phone's 48-megapixel photo (8000 x
// 6000, a file made at start) read through the checked loader at 600 wide, beside libvips'
// thumbnail of the same file: both shrink on load, so neither decodes it whole.
#include <cstdint>
#include <filesystem>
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

const std::filesystem::path& bigPhotoFile() {
    static const std::filesystem::path file = [] {
        gfx::startImageLibrary();
        auto path = std::filesystem::temp_directory_path() / "velmor-bench-48-megapixels.jpg";
        const vips::VImage xy = vips::VImage::xyz(8000, 6000);
        const vips::VImage x = xy.extract_band(0), y = xy.extract_band(1);
        (x * (255.0 / 8000))
            .bandjoin(y * (255.0 / 6000))
            .bandjoin((x + y) % 256)
            .cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
            .jpegsave(path.c_str(), vips::VImage::option()->set("Q", 90));
        return path;
    }();
    return file;
}

void BM_Ours48MegapixelFile(benchmark::State& state) {
    const auto& file = bigPhotoFile();
    for (auto _ : state) {
        auto img = gfx::Image::fromFileScaledToWidth(file, 600);
        auto out = img.value()->jpegData(0.9);
        benchmark::DoNotOptimize(out.value().size());
    }
}
BENCHMARK(BM_Ours48MegapixelFile)->Unit(benchmark::kMillisecond);

void BM_VipsThumbnail48MegapixelFile(benchmark::State& state) {
    const auto& file = bigPhotoFile();
    for (auto _ : state) {
        vips::VImage t =
            vips::VImage::thumbnail(file.c_str(), 600, vips::VImage::option()->set("height", VIPS_MAX_COORD));
        void* buf = nullptr;
        std::size_t len = 0;
        t.write_to_buffer(".jpg", &buf, &len, vips::VImage::option()->set("Q", 90));
        g_free(buf);
        benchmark::DoNotOptimize(len);
    }
}
BENCHMARK(BM_VipsThumbnail48MegapixelFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

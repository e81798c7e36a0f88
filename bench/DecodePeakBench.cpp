// The peak memory and time of a grid tile (200 pixels wide) and an upload (600 wide, encoded as
// JPEG at 0.9) through the checked loader, for the largest accepted picture of each format (a
// progressive JPEG, a 16-bit interlaced PNG, a 20000 x 20000 PNG streamed, a GIF, a lossy and a
// lossless WebP and a baseline JPEG shrunk on load), beside the image library's own thumbnail of the same
// file at the same width in the same run. Each bench reports its peak (`peak_MiB`, the rise of resident
// memory over the work), the loader's count of what the decode holds (`counted_MiB`) and the
// decode peak it must stay within (256 MiB). The pictures are made once, in one colour, in a
// temporary folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <vips/vips8>

#include "graphics/DecodeBudget.h"
#include "graphics/Image.h"
#include "support/PeakMemory.h"
#include "support/Skip.h"

namespace {

namespace fs = std::filesystem;
using vips::VImage;

struct Picture {
    const char* name;
    int width, height;
    const char* file;
};

// The largest of each kind the loader takes scaled (the counts are past the peak a little above
// these sizes; a baseline JPEG and a lossy still WebP are bounded by their formats' own sizes
// only; a lossless WebP is decoded whole at 4 bytes a pixel whatever its scale).
const Picture kPictures[] = {
    {"progressive-jpeg-4:2:0", 8000, 8000, "progressive.jpg"},
    {"png-16bit-interlaced-rgba", 4500, 4500, "deep-interlaced.png"},
    {"png-rgb-streamed", 20000, 20000, "wide.png"},
    {"gif", 4800, 4800, "frames.gif"},
    {"webp", 16383, 16383, "still.webp"},
    {"webp-lossless", 3500, 3500, "lossless.webp"},
    {"baseline-jpeg", 30000, 30000, "baseline.jpg"},
};

fs::path folder() {
    return fs::temp_directory_path() / "velmor-bench-decode-peak";
}

std::string makePictures() {
    if (VIPS_INIT("DecodePeakBench") != 0) return "libvips did not start";
    gfx::startImageLibrary();
    std::error_code ec;
    fs::create_directories(folder(), ec);
    try {
        for (const auto& p : kPictures) {
            const fs::path file = folder() / p.file;
            if (fs::exists(file, ec)) continue;
            const std::string name = p.name;
            const bool deep = name.find("16bit") != std::string::npos;
            VImage picture =
                VImage::black(p.width, p.height, VImage::option()->set("bands", deep ? 4 : 3))
                    .linear(std::vector<double>(deep ? 4 : 3, 1.0),
                            deep ? std::vector<double>{200, 120, 40, 255} : std::vector<double>{200, 120, 40})
                    .cast(VIPS_FORMAT_UCHAR)
                    .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
            if (deep) {
                picture = (picture.cast(VIPS_FORMAT_USHORT) * 257)
                              .cast(VIPS_FORMAT_USHORT)
                              .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
                picture.pngsave(file.c_str(),
                                VImage::option()->set("interlace", true)->set("compression", 1));
            } else if (name.starts_with("progressive")) {
                picture.jpegsave(file.c_str(), VImage::option()->set("Q", 85)->set("interlace", true));
            } else if (name.starts_with("baseline")) {
                picture.jpegsave(file.c_str(), VImage::option()->set("Q", 85));
            } else if (name == "gif") {
                picture.gifsave(file.c_str());
            } else if (name == "webp") {
                picture.webpsave(file.c_str());
            } else if (name == "webp-lossless") {
                picture.webpsave(file.c_str(), VImage::option()->set("lossless", true));
            } else {
                picture.pngsave(file.c_str(), VImage::option()->set("compression", 1));
            }
        }
    } catch (const vips::VError& e) {
        return std::string("making the pictures: ") + e.what();
    }
    return {};
}

const std::string& setUp() {
    static const std::string error = makePictures();
    return error;
}

double mib(std::uint64_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

enum class Way { GridTile, Upload, LibraryTile, LibraryUpload };

bool library(Way way) {
    return way == Way::LibraryTile || way == Way::LibraryUpload;
}

void BM_Decode(benchmark::State& state, const Picture& picture, Way way) {
    if (!bench::setUpSucceeded(state, setUp())) return;
    const fs::path file = folder() / picture.file;
    const int width = way == Way::GridTile || way == Way::LibraryTile ? 200 : 600;
    std::uint64_t counted = 0;
    if (!library(way)) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        auto cost = gfx::pictureDecodeCost(bytes, width);
        if (cost) counted = *cost;
    }
    std::uint64_t peak = 0;
    std::string failure;
    for (auto _ : state) {
        const std::uint64_t p = bench::peakBytesOf([&] {
            if (library(way)) {
                try {
                    VImage thumbnail = VImage::thumbnail(file.c_str(), width);
                    if (way == Way::LibraryUpload) {
                        void* buffer = nullptr;
                        std::size_t length = 0;
                        thumbnail.write_to_buffer(".jpg", &buffer, &length, VImage::option()->set("Q", 90));
                        g_free(buffer);
                    } else {
                        VImage memory = VImage::new_memory();
                        thumbnail.write(memory);
                        benchmark::DoNotOptimize(memory.width());
                    }
                } catch (const vips::VError& e) {
                    failure = e.what();
                }
                return;
            }
            auto image = gfx::Image::fromFileScaledToWidth(file, width);
            if (!image) {
                failure = image.error().message;
                return;
            }
            if (way == Way::Upload) {
                auto jpeg = (*image)->jpegData(0.9);
                benchmark::DoNotOptimize(jpeg);
            }
        });
        peak = std::max(peak, p);
    }
    if (!failure.empty()) {
        bench::skipWithMessage(state, failure);
        return;
    }
    state.counters["peak_MiB"] = mib(peak);
    state.counters["peak_limit_MiB"] = mib(gfx::kDecodePeakBytes);
    if (!library(way)) state.counters["counted_MiB"] = mib(counted);
}

void registerAll() {
    for (const auto& p : kPictures) {
        const std::string name = p.name;
        benchmark::RegisterBenchmark(("DecodePeak/" + name + "/grid-tile").c_str(), BM_Decode, p,
                                     Way::GridTile)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
        benchmark::RegisterBenchmark(("DecodePeak/" + name + "/upload").c_str(), BM_Decode, p, Way::Upload)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
        benchmark::RegisterBenchmark(("DecodePeak/" + name + "/vips-thumbnail-tile").c_str(), BM_Decode, p,
                                     Way::LibraryTile)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
        benchmark::RegisterBenchmark(("DecodePeak/" + name + "/vips-thumbnail-upload").c_str(), BM_Decode, p,
                                     Way::LibraryUpload)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

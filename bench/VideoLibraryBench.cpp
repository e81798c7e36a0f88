// What it takes over a library of 10,000 videos before the picker's first grid is whole: the
// folder library scanned (each video's size and duration from its headers), the camera roll
// fetched with videos, and the pictures of the first screen of grid cells (the newest eighteen,
// each a first frame decoded) delivered. Goal: under a second. Beside it 10,000 empty ".mp4"
// files (each left out) and 10,000 files of another kind (skipped by name: the folder walk
// alone, the floor).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "foundation/RunLoop.h"
#include "photos/FolderPhotoLibrary.h"
#include "support/Skip.h"
#include "support/Timing.h"

namespace fs = std::filesystem;

namespace {

constexpr int kVideos = 10000;
constexpr int kFirstGrid = 18;  // six rows of three on the first screen

enum class Kind { Videos, Empty, Skipped };

// One small video linked 10,000 times: many files, little disk.
fs::path videoFolder(Kind kind, std::string& error) {
    const char* names[] = {"videos", "empty", "skipped"};
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("velmor-bench-video-library-") + names[static_cast<int>(kind)]);
    const fs::path sample = fs::path(VELMOR_APP_RESOURCE_DIR) / "SamplePhotos" / "VID_0001.webm";
    std::error_code ec;
    if (kind == Kind::Videos && !fs::is_regular_file(sample, ec)) {
        error = "no sample video at " + sample.string() + " (build the app's resources first)";
        return {};
    }
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path first = dir / "VID_00000.webm";
    if (kind == Kind::Videos) fs::copy_file(sample, first);
    for (int i = 0; i < kVideos; ++i) {
        const std::string n = std::to_string(i);
        const std::string stem = "VID_" + std::string(5 - std::min<std::size_t>(5, n.size()), '0') + n;
        if (kind == Kind::Videos) {
            if (i > 0) fs::create_hard_link(first, dir / (stem + ".webm"));
        } else {
            std::ofstream(dir / (stem + (kind == Kind::Empty ? ".mp4" : ".txt")));
        }
    }
    return dir;
}

void BM_VideoLibrary_ToFirstGrid(benchmark::State& state) {
    (void)fnd::RunLoop::main();
    const auto kind = static_cast<Kind>(state.range(0));
    std::string error;
    const fs::path folder = videoFolder(kind, error);
    if (!bench::setUpSucceeded(state, error)) return;
    std::size_t listed = 0;
    for (auto _ : state) {
        auto library = media::FolderPhotoLibrary::open(folder);
        if (!library) {
            bench::skipWithMessage(state, library.error().message);
            return;
        }
        // The listing to its end: the whole camera roll, the grid's first screen.
        (void)(*library)->waitUntilListed(600);
        auto roll = (*library)->fetchAssetCollections(media::CollectionType::SmartAlbum,
                                                      media::CollectionSubtype::SmartAlbumUserLibrary);
        const auto assets = roll.empty() ? media::FetchResult<media::Asset>{}
                                         : (*library)->fetchAssets(*roll.firstObject(), {});
        listed = assets.count();
        const std::size_t cells = std::min<std::size_t>(listed, kFirstGrid);
        std::size_t shown = 0;
        for (std::size_t i = listed - cells; i < listed; ++i) {
            (*library)->requestImage(assets.object(i), {240, 240}, media::ContentMode::AspectFill, {},
                                     [&shown](gfx::ImagePtr, const media::ImageInfo& info) {
                                         if (!info.degraded) ++shown;
                                     });
        }
        bench::runMainLoopUntil([&] { return shown >= cells; });
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_VideoLibrary_ToFirstGrid)
    ->ArgName("kind")  // 0: 10,000 videos, 1: 10,000 empty .mp4 files, 2: 10,000 other files
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The scan alone: the folder library opened and its camera roll fetched, no picture decoded.
void BM_VideoLibrary_ScanOnly(benchmark::State& state) {
    std::string error;
    const fs::path folder = videoFolder(Kind::Videos, error);
    if (!bench::setUpSucceeded(state, error)) return;
    for (auto _ : state) {
        auto library = media::FolderPhotoLibrary::open(folder);
        if (library.ok()) (void)(*library)->waitUntilListed(600);
        benchmark::DoNotOptimize(library.ok() ? (*library)->fetchAllAssets({}).count() : 0);
    }
}
BENCHMARK(BM_VideoLibrary_ScanOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

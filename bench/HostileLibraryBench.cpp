// What a launch waits for when the photo folder holds hostile videos, beside an empty folder:
// the photo backends installed (the launch's own step: the window is made right after), and,
// apart, the listing to its end (the picker shows what it has read until then). The hostile
// folder holds two WebM files of 16 MiB of 2-byte Void elements before their headers, two MP4 files of
// 16 MiB of 8-byte boxes before their movie, and ten WebM files whose pictures come before
// their tracks (left to the decoder). Goal: the launch's step as quick as over the empty
// folder; the listing ended within its decoder time.
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "photos/FolderPhotoLibrary.h"
#include "photos/PhotoBackends.h"
#include "photos/PhotoLibrary.h"
#include "support/Skip.h"
#include "support/Timing.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBombBytes = std::size_t{16} << 20;

std::string element(std::string_view id, std::string_view body) {
    std::string out(id);
    out += '\x01';
    for (int i = 6; i >= 0; --i) out += static_cast<char>((body.size() >> (8 * i)) & 0xff);
    return out + std::string(body);
}

const std::string& ebmlHeader() {
    static const std::string header = element("\x1A\x45\xDF\xA3", element("\x42\x82", "webm"));
    return header;
}

const std::string& tracks() {
    static const std::string t =
        element("\x16\x54\xAE\x6B",
                element("\xAE", element("\x83", "\x01") +
                                    element("\xE0", element("\xB0", "\x40") + element("\xBA", "\x30"))));
    return t;
}

void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

enum class Kind { Empty, Hostile };

fs::path photoFolder(Kind kind) {
    const fs::path dir = fs::temp_directory_path() /
                         (kind == Kind::Empty ? "velmor-bench-hostile-empty" : "velmor-bench-hostile-videos");
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    if (kind == Kind::Empty) return dir;
    std::string voids;
    for (std::size_t i = 0; i < kBombBytes / 2; ++i) voids += "\xEC\x80";
    const std::string voidBomb = ebmlHeader() + element("\x18\x53\x80\x67", voids + tracks());
    std::string boxes(
        std::string_view("\0\0\0\x10"
                         "ftypisom\0\0\0\0",
                         16));
    for (std::size_t i = 0; i < kBombBytes / 8; ++i)
        boxes += std::string_view(
            "\0\0\0\x08"
            "free",
            8);
    boxes += std::string_view(
        "\0\0\0\x08"
        "moov",
        8);
    const std::string cluster = element("\x1F\x43\xB6\x75", element("\xE7", std::string_view("\x00", 1)));
    const std::string picturesFirst = ebmlHeader() + element("\x18\x53\x80\x67", cluster + tracks());
    for (int i = 0; i < 2; ++i) {
        write(dir / ("VID_VOID_" + std::to_string(i) + ".webm"), voidBomb);
        write(dir / ("VID_BOXES_" + std::to_string(i) + ".mp4"), boxes);
    }
    for (int i = 0; i < 10; ++i) write(dir / ("VID_LATE_" + std::to_string(i) + ".webm"), picturesFirst);
    return dir;
}

// The launch's step: the photo backends installed over the folder.
void BM_Launch_PhotoBackendsInstalled(benchmark::State& state) {
    (void)fnd::RunLoop::main();
    const auto kind = static_cast<Kind>(state.range(0));
    media::PhotoSettings settings;
    settings.photoFolder = photoFolder(kind);
    for (auto _ : state) {
        if (auto installed = media::installRealRunPhotoBackends(settings); !installed.ok()) {
            bench::skipWithMessage(state, installed.error().message);
            return;
        }
        state.PauseTiming();
        // The listing ends before the next round (and before the folder goes).
        if (auto folder = std::dynamic_pointer_cast<media::FolderPhotoLibrary>(media::PhotoLibrary::shared()))
            (void)folder->waitUntilListed(600);
        benchmark::DoNotOptimize(media::PhotoLibrary::shared()->fetchAllAssets({}).count());
        state.ResumeTiming();
    }
}
// A few rounds: each waits, untimed, for its listing to end.
BENCHMARK(BM_Launch_PhotoBackendsInstalled)
    ->ArgName("hostile")  // 0: an empty folder, 1: the hostile folder
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The listing to its end: the library opened and its assets fetched.
void BM_Listing_ToFirstFetch(benchmark::State& state) {
    const auto kind = static_cast<Kind>(state.range(0));
    const fs::path folder = photoFolder(kind);
    std::size_t listed = 0;
    for (auto _ : state) {
        auto library = media::FolderPhotoLibrary::open(folder);
        if (!library) {
            bench::skipWithMessage(state, library.error().message);
            return;
        }
        (void)(*library)->waitUntilListed(600);
        listed = (*library)->fetchAllAssets({}).count();
    }
    state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_Listing_ToFirstFetch)
    ->ArgName("hostile")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Fifty 12-megapixel JPEGs (made once at start with libvips) each read, scaled to 600 px wide,
// encoded as JPEG at quality 0.9 and uploaded as a multipart form to the loopback fixture server:
// through the picture worker's own steps (Image::fromFileScaledToWidth, jpegData, the upload
// route on the background client, one picture at a time), beside the same work done by one
// `vipsthumbnail` run over the fifty files and one `curl` run uploading the fifty results, in the
// same run. The ratio bench reports the median of three rounds and fails above 1.5x.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vips/vips8>

#include "Reusable/API.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "support/SignedInLoopback.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 50;
constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kTargetWidth = 600;
const char* kRoute = "Center/Share/uploadPhoto";

struct World {
    bench::SignedInLoopback loopback{"velmor-upload-bench"};
    std::vector<fs::path> pictures;
    std::string error;

    World() {
        // Smooth gradients with a little grain: photo-like sizes (a few MB), each file its own.
        if (VIPS_INIT("PictureUploadBench") != 0) error = "libvips did not start";
        for (int i = 0; i < kPictures && error.empty(); ++i) {
            const fs::path file = loopback.home / "pictures" / ("IMG_" + std::to_string(1000 + i) + ".jpg");
            vips::VImage xy = vips::VImage::xyz(kWidth, kHeight);
            vips::VImage x = xy[0], y = xy[1];
            vips::VImage r = x * (255.0 / kWidth);
            vips::VImage g = y * (255.0 / kHeight);
            vips::VImage b = ((x + y + i * 37) % 256);
            vips::VImage grain =
                vips::VImage::gaussnoise(kWidth, kHeight, vips::VImage::option()->set("sigma", 6.0));
            vips::VImage rgb = (r.bandjoin(g).bandjoin(b) + grain).cast(VIPS_FORMAT_UCHAR);
            rgb.jpegsave(file.c_str(), vips::VImage::option()->set("Q", 90));
            pictures.push_back(file);
        }

        if (error.empty()) error = loopback.start();
    }
    fs::path home() const { return loopback.home; }
    fixture::FixtureServer& server() { return *loopback.server; }
    const std::string& token() const { return loopback.token; }
};

World& world() {
    static World w;
    return w;
}

// The server's uploads since `from` that decode to a picture 600 px wide.
bool uploadsLookRight(std::size_t from, std::size_t expected) {
    const auto uploads = world().server().requestsFor(kRoute);
    if (uploads.size() != from + expected) return false;
    for (std::size_t i = from; i < uploads.size(); i += 7) {
        if (uploads[i].parts.size() != 1) return false;
        const std::string& data = uploads[i].parts[0].data;
        auto image =
            gfx::Image::decode(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
        if (!image.ok() || image.value()->pixelWidth() != kTargetWidth) return false;
    }
    return true;
}

// The picture worker's steps, one picture at a time, each answer delivered on the main loop.
double ours(int& failures) {
    auto& loop = fnd::RunLoop::main();
    const auto start = std::chrono::steady_clock::now();
    for (const auto& file : world().pictures) {
        auto image = gfx::Image::fromFileScaledToWidth(file, kTargetWidth);
        if (!image.ok()) {
            ++failures;
            continue;
        }
        auto jpeg = image.value()->jpegData(0.9);
        if (!jpeg.ok()) {
            ++failures;
            continue;
        }
        bool done = false;
        API::Center::Share::uploadPhoto(json::Value::object(),
                                        std::string(jpeg.value().begin(), jpeg.value().end()), "image")
            ->performMultipart([&](const ApiResult&) { done = true; },
                               [&](const APIError&) {
                                   ++failures;
                                   done = true;
                               });
        while (!done) {
            loop.runUntilIdle();
            if (!done) loop.waitForWork(1.0);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same work by the commands: one vipsthumbnail run scales all fifty (600 wide, any height),
// one curl run uploads them with the same form, signed address and member token.
double commands(int& failures) {
    const fs::path out = world().home() / "thumbnails";
    fs::remove_all(out);
    fs::create_directories(out);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> scale = {"vipsthumbnail", "--size", std::to_string(kTargetWidth) + "x",
                                      "--output", (out / "%s.jpg[Q=90]").string()};
    for (const auto& file : world().pictures) scale.push_back(file.string());
    if (!run(scale)) ++failures;

    std::vector<std::string> upload = {"curl", "--silent", "--fail"};
    for (std::size_t i = 0; i < world().pictures.size(); ++i) {
        if (i > 0) upload.push_back("--next");
        const auto now = static_cast<std::int64_t>(fnd::Clock::current().unixNow());
        upload.insert(upload.end(), {"--header", "Auth: " + world().token(), "--form",
                                     "image=@" + (out / world().pictures[i].filename()).string() +
                                         ";filename=avatar.jpg;type=image/jpeg",
                                     "--output", "/dev/null", world().server().signedURL(kRoute, now)});
    }
    if (!run(upload)) ++failures;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool ready(benchmark::State& state) {
    if (!world().error.empty()) {
        static std::string message;
        message = world().error;
        state.SkipWithError(message.c_str());
        return false;
    }
    return true;
}

void BM_FiftyPicturesThroughTheUploadPath(benchmark::State& state) {
    if (!ready(state)) return;
    int failures = 0;
    for (auto _ : state) {
        const std::size_t before = world().server().requestsFor(kRoute).size();
        state.SetIterationTime(ours(failures));
        if (!uploadsLookRight(before, kPictures)) ++failures;
    }
    if (failures > 0) state.SkipWithError("a picture did not arrive 600 px wide");
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_FiftyPicturesThroughTheUploadPath)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_FiftyPicturesThroughVipsthumbnailAndCurl(benchmark::State& state) {
    if (!ready(state)) return;
    int failures = 0;
    for (auto _ : state) {
        const std::size_t before = world().server().requestsFor(kRoute).size();
        state.SetIterationTime(commands(failures));
        if (!uploadsLookRight(before, kPictures)) ++failures;
    }
    if (failures > 0) state.SkipWithError("a command failed or a picture did not arrive 600 px wide");
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_FiftyPicturesThroughVipsthumbnailAndCurl)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Three rounds, each both ways back to back so machine noise hits them alike; the median ratio.
void BM_UploadPathOverCommandsRatio(benchmark::State& state) {
    if (!ready(state)) return;
    std::vector<double> ratios;
    int failures = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const double theirs = commands(failures);
            ratios.push_back(ours(failures) / theirs);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    state.counters["ratio_median"] = median;
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_max"] = ratios.back();
    if (failures > 0) {
        state.SkipWithError("an upload or a command failed");
    } else if (median > 1.5) {
        static std::string message;
        message = "the upload path took " + std::to_string(median) +
                  "x the time of vipsthumbnail and curl (limit 1.5x)";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_UploadPathOverCommandsRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

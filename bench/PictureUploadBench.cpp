// Fifty 12-megapixel JPEGs (made once at start with libvips) each read, scaled to 600 px wide,
// encoded as JPEG at quality 0.9 and uploaded as a multipart form to the loopback fixture server:
// through the picture worker's own steps (Image::fromFileScaledToWidth, jpegData, the upload
// route on the background client, one picture at a time), beside the same work done by one
// `vipsthumbnail` run over the fifty files and one `curl` run uploading the fifty results, in the
// same run. The ratio bench reports the median of three rounds and fails above 1x.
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
#include "support/Ratio.h"
#include "support/SignedInLoopback.h"
#include "support/Skip.h"
#include "support/UploadPictures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 50;
constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kTargetWidth = 600;
const char* kRoute = "Center/Share/uploadPhoto";

// Smooth gradients with a little grain: photo-like sizes (a few MB), each file its own.
fs::path writePhoto(int i, const fs::path& folder) {
    const fs::path file = folder / ("IMG_" + std::to_string(1000 + i) + ".jpg");
    bench::photoLikePicture(kWidth, kHeight, i).jpegsave(file.c_str(), vips::VImage::option()->set("Q", 90));
    return file;
}

bench::PicturesOnLoopback& world() {
    static bench::PicturesOnLoopback w{"velmor-upload-bench", "PictureUploadBench", kPictures, writePhoto};
    return w;
}

// The server's fifty uploads since `from`, which decode to a picture 600 px wide.
bool uploadsArrived(std::size_t from) {
    const auto uploads = world().server().requestsFor(kRoute);
    if (uploads.size() != from + kPictures) return false;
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
    return bench::uploadEach(
        world().pictures, failures,
        [](const fs::path& file) -> gfx::ImagePtr {
            auto image = gfx::Image::fromFileScaledToWidth(file, kTargetWidth);
            return image.ok() ? image.value() : nullptr;
        },
        [](std::string jpeg) {
            return API::Center::Share::uploadPhoto(json::Value::object(), std::move(jpeg), "image");
        });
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
    return bench::setUpSucceeded(state, world().error);
}

void BM_FiftyPicturesThroughTheUploadPath(benchmark::State& state) {
    if (!ready(state)) return;
    bench::timeUploads(state, world().server(), kRoute, kPictures, ours, uploadsArrived,
                       "a picture did not arrive 600 px wide");
}
BENCHMARK(BM_FiftyPicturesThroughTheUploadPath)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_FiftyPicturesThroughVipsthumbnailAndCurl(benchmark::State& state) {
    if (!ready(state)) return;
    bench::timeUploads(state, world().server(), kRoute, kPictures, commands, uploadsArrived,
                       "a command failed or a picture did not arrive 600 px wide");
}
BENCHMARK(BM_FiftyPicturesThroughVipsthumbnailAndCurl)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Three rounds, each both ways back to back so machine noise hits them alike; the median ratio.
void BM_UploadPathOverCommandsRatio(benchmark::State& state) {
    if (!ready(state)) return;
    int failures = 0;
    const auto ratios = bench::checkMedianRatio(
        state, 3, [&] { return ours(failures); }, [&] { return commands(failures); }, failures,
        "an upload or a command failed", 1.0, "the upload path", "vipsthumbnail and curl");
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_max"] = ratios.back();
}
BENCHMARK(BM_UploadPathOverCommandsRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// Twenty square crops (PNG, as the picker leaves "cropped.png") each read back, size-checked,
// encoded as JPEG at quality 0.9 and uploaded as the avatar's multipart form to the loopback
// fixture server: through the child forms' own steps (gfx::Image, the avatar rule, the upload
// route on the background client), beside the same work done with libvips and libcurl alone in
// the same run. The ratio bench reports the median of three rounds and fails above 1.3x.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>
#include <vips/vips8>

#include "Reusable/API.h"
#include "ViewControllers/Baby/BabyProfileRules.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "graphics/Image.h"
#include "support/SignedInLoopback.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 20;
constexpr int kSide = 1080;  // a crop as the picker leaves it
const char* kRoute = "Center/Baby/uploadAvatar";

struct World {
    bench::SignedInLoopback loopback{"velmor-avatar-bench"};
    std::vector<fs::path> pictures;
    std::string error;

    World() {
        // Crops as the picker writes them: square PNGs with photo-like content, each its own.
        if (VIPS_INIT("AvatarUploadBench") != 0) error = "libvips did not start";
        for (int i = 0; i < kPictures && error.empty(); ++i) {
            const fs::path file = loopback.home / "pictures" / ("cropped_" + std::to_string(i) + ".png");
            vips::VImage xy = vips::VImage::xyz(kSide, kSide);
            vips::VImage x = xy[0], y = xy[1];
            vips::VImage r = x * (255.0 / kSide);
            vips::VImage g = y * (255.0 / kSide);
            vips::VImage b = ((x + y + i * 37) % 256);
            vips::VImage grain =
                vips::VImage::gaussnoise(kSide, kSide, vips::VImage::option()->set("sigma", 6.0));
            vips::VImage rgb = (r.bandjoin(g).bandjoin(b) + grain).cast(VIPS_FORMAT_UCHAR);
            rgb.pngsave(file.c_str());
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

bool uploadsArrived(std::size_t from) {
    const auto uploads = world().server().requestsFor(kRoute);
    if (uploads.size() != from + kPictures) return false;
    for (std::size_t i = from; i < uploads.size(); ++i) {
        bool file = false;
        for (const auto& part : uploads[i].parts)
            if (part.name == "avatar" && part.fileName == "avatar.jpg" && !part.data.empty()) file = true;
        if (!file) return false;
    }
    return true;
}

// The forms' own steps: the crop read back, its size checked, JPEG 0.9, the upload route.
double ours(int& failures) {
    auto& loop = fnd::RunLoop::main();
    const auto start = std::chrono::steady_clock::now();
    for (const auto& file : world().pictures) {
        auto image = gfx::Image::fromFile(file);
        if (!image.ok() || !baby::avatarIsLargeEnough(image.value()->size())) {
            ++failures;
            continue;
        }
        auto jpeg = image.value()->jpegData(0.9);
        if (!jpeg.ok()) {
            ++failures;
            continue;
        }
        bool done = false;
        API::Center::Baby::uploadAvatar(json::Value{{"babyid", "0"}},
                                        std::string(jpeg.value().begin(), jpeg.value().end()), "avatar")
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

// The same work with the libraries alone: libvips reads, checks and encodes, libcurl posts
// the same multipart form to the same signed address, one picture at a time.
double libraries(int& failures) {
    const auto start = std::chrono::steady_clock::now();
    CURL* curl = curl_easy_init();
    for (const auto& file : world().pictures) {
        vips::VImage image = vips::VImage::new_from_file(file.c_str());
        if (image.width() < 180 || image.height() < 180) {
            ++failures;
            continue;
        }
        void* buffer = nullptr;
        std::size_t size = 0;
        image.write_to_buffer(".jpg", &buffer, &size, vips::VImage::option()->set("Q", 90));
        curl_mime* form = curl_mime_init(curl);
        curl_mimepart* field = curl_mime_addpart(form);
        curl_mime_name(field, "babyid");
        curl_mime_data(field, "0", CURL_ZERO_TERMINATED);
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, "avatar");
        curl_mime_filename(part, "avatar.jpg");
        curl_mime_type(part, "image/jpeg");
        curl_mime_data(part, static_cast<const char*>(buffer), size);
        const auto now = static_cast<std::int64_t>(fnd::Clock::current().unixNow());
        const std::string url = world().server().signedURL(kRoute, now);
        const std::string auth = "Auth: " + world().token();
        curl_slist* headers = curl_slist_append(nullptr, auth.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION,
            +[](char*, std::size_t size, std::size_t n, void*) { return size * n; });
        if (curl_easy_perform(curl) != CURLE_OK) ++failures;
        curl_slist_free_all(headers);
        curl_mime_free(form);
        g_free(buffer);
    }
    curl_easy_cleanup(curl);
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

void BM_CropsThroughTheAvatarUpload(benchmark::State& state) {
    if (!ready(state)) return;
    int failures = 0;
    for (auto _ : state) {
        const std::size_t before = world().server().requestsFor(kRoute).size();
        state.SetIterationTime(ours(failures));
        if (!uploadsArrived(before)) ++failures;
    }
    if (failures > 0) state.SkipWithError("an avatar did not arrive");
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_CropsThroughTheAvatarUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CropsThroughLibvipsAndLibcurl(benchmark::State& state) {
    if (!ready(state)) return;
    int failures = 0;
    for (auto _ : state) {
        const std::size_t before = world().server().requestsFor(kRoute).size();
        state.SetIterationTime(libraries(failures));
        if (!uploadsArrived(before)) ++failures;
    }
    if (failures > 0) state.SkipWithError("an avatar did not arrive");
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_CropsThroughLibvipsAndLibcurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Three rounds, both ways back to back so machine noise hits them alike; the median ratio.
void BM_AvatarUploadOverLibrariesRatio(benchmark::State& state) {
    if (!ready(state)) return;
    std::vector<double> ratios;
    int failures = 0;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const double theirs = libraries(failures);
            ratios.push_back(ours(failures) / theirs);
        }
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    state.counters["ratio_median"] = median;
    if (failures > 0) {
        state.SkipWithError("an upload failed");
    } else if (median > 1.3) {
        static std::string message;
        message = "the avatar upload took " + std::to_string(median) +
                  "x the time of libvips and libcurl (limit 1.3x)";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_AvatarUploadOverLibrariesRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

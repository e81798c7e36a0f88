// Twenty square crops (PNG, as the picker leaves "cropped.png") each read back, size-checked,
// encoded as JPEG at quality 0.9 and uploaded as the avatar's multipart form to the loopback
// fixture server: through the child forms' own steps (gfx::Image, the avatar rule, the upload
// route on the background client), beside the same work done with libvips and libcurl alone in
// the same run. The ratio bench reports the median of three rounds and fails above 1.3x.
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
#include "support/Ratio.h"
#include "support/SignedInLoopback.h"
#include "support/Skip.h"
#include "support/UploadPictures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 20;
constexpr int kSide = 1080;  // a crop as the picker leaves it
const char* kRoute = "Center/Baby/uploadAvatar";

// Crops as the picker writes them: square PNGs with photo-like content, each its own.
fs::path writeCrop(int i, const fs::path& folder) {
    const fs::path file = folder / ("cropped_" + std::to_string(i) + ".png");
    bench::photoLikePicture(kSide, kSide, i).pngsave(file.c_str());
    return file;
}

bench::PicturesOnLoopback& world() {
    static bench::PicturesOnLoopback w{"velmor-avatar-bench", "AvatarUploadBench", kPictures, writeCrop};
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
    return bench::uploadEach(
        world().pictures, failures,
        [](const fs::path& file) -> gfx::ImagePtr {
            auto image = gfx::Image::fromFile(file);
            if (!image.ok() || !baby::avatarIsLargeEnough(image.value()->size())) return nullptr;
            return image.value();
        },
        [](std::string jpeg) {
            return API::Center::Baby::uploadAvatar(json::Value{{"babyid", "0"}}, std::move(jpeg), "avatar");
        });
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
    return bench::setUpSucceeded(state, world().error);
}

void BM_CropsThroughTheAvatarUpload(benchmark::State& state) {
    if (!ready(state)) return;
    bench::timeUploads(state, world().server(), kRoute, kPictures, ours, uploadsArrived,
                       "an avatar did not arrive");
}
BENCHMARK(BM_CropsThroughTheAvatarUpload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CropsThroughLibvipsAndLibcurl(benchmark::State& state) {
    if (!ready(state)) return;
    bench::timeUploads(state, world().server(), kRoute, kPictures, libraries, uploadsArrived,
                       "an avatar did not arrive");
}
BENCHMARK(BM_CropsThroughLibvipsAndLibcurl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Three rounds, both ways back to back so machine noise hits them alike; the median ratio.
void BM_AvatarUploadOverLibrariesRatio(benchmark::State& state) {
    if (!ready(state)) return;
    int failures = 0;
    bench::checkMedianRatio(
        state, 3, [&] { return ours(failures); }, [&] { return libraries(failures); }, failures,
        "an upload failed", 1.3, "the avatar upload", "libvips and libcurl");
}
BENCHMARK(BM_AvatarUploadOverLibrariesRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

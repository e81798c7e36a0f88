#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <tuple>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vips/vips8>

#include "../../ListingStepper.h"
#include "../media/TestVideo.h"
#include "../services/LogCapture.h"
#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "graphics/Image.h"
#include "media/VideoFile.h"
#include "photos/FolderPhotoLibrary.h"
#include "testing/TestEnvironment.h"

namespace {
namespace fs = std::filesystem;
using media::FolderPhotoLibrary;

// A photo of the given size; EXIF fields are written into JPEGs.
void writePhoto(const fs::path& path, int width, int height, const char* takenAt = nullptr,
                const char* offset = nullptr, int orientation = 1) {
    if (VIPS_INIT("photos-test") != 0) FAIL() << "libvips";
    fs::create_directories(path.parent_path());
    vips::VImage img = vips::VImage::black(width, height)
                           .new_from_image(std::vector<double>{200, 120, 40})
                           .cast(VIPS_FORMAT_UCHAR)
                           .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    if (takenAt) img.set("exif-ifd2-DateTimeOriginal", takenAt);
    if (offset) img.set("exif-ifd2-OffsetTimeOriginal", offset);
    if (orientation != 1) img.set("orientation", orientation);
    img.write_to_file(path.c_str());
}

void setModificationTime(const fs::path& path, double unixSeconds) {
    const auto whole = static_cast<time_t>(unixSeconds);
    const struct timespec times[2] = {{whole, 0}, {whole, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Opened and listed (no fetch waits for the listing; the test does).
std::shared_ptr<FolderPhotoLibrary> openLibrary(const fs::path& folder) {
    auto lib = FolderPhotoLibrary::open(folder);
    EXPECT_TRUE(lib.ok()) << (lib.ok() ? "" : lib.error().message);
    if (!lib.ok()) return nullptr;
    EXPECT_TRUE((*lib)->waitUntilListed(60)) << "the listing did not end";
    return *lib;
}

std::vector<std::string> identifiers(const media::FetchResult<media::Asset>& r) {
    std::vector<std::string> out;
    for (const auto& a : r) out.push_back(a->localIdentifier);
    return out;
}

class FolderPhotoLibraryTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        folder_ = env().home() / "Photos";
        // 2019-05-03 10:20:30 +02:00 = 1556871630
        writePhoto(folder_ / "beach.jpg", 1600, 1200, "2019:05:03 10:20:30", "+02:00");
        // No offset: read in the device zone (Asia/Shanghai in tests): 2020-01-02 08:00:00 +08:00 =
        // 1577923200
        writePhoto(folder_ / "Trip" / "day1" / "hill.jpeg", 300, 400, "2020:01:02 08:00:00");
        writePhoto(folder_ / "drawing.png", 64, 48);
        setModificationTime(folder_ / "drawing.png", 1500000000);
        writePhoto(folder_ / ".hidden.jpg", 10, 10);
        writePhoto(folder_ / ".cache" / "thumb.jpg", 10, 10);
        fs::create_directories(folder_ / "Empty");
        // Stored 40 x 30 and turned a quarter when shown; 2021-06-01 12:00:00 +08:00 = 1622520000
        writePhoto(folder_ / "Trip" / "turned.JPG", 40, 30, "2021:06:01 12:00:00", nullptr, 6);
        writePhoto(folder_ / "Trip" / "wave.gif", 20, 10);
        setModificationTime(folder_ / "Trip" / "wave.gif", 1600000000);
        std::ofstream(folder_ / "broken.jpg") << "not a photo";
        std::ofstream(folder_ / "notes.txt") << "hello";
    }
    fs::path folder_;
};

TEST_F(FolderPhotoLibraryTest, FolderBecomesLibraryWithStableIdentifiersDatesAndAlbums) {
    auto first = openLibrary(folder_);
    auto second = openLibrary(folder_);
    ASSERT_TRUE(first && second);

    auto all = first->fetchAllAssets();
    // Oldest first; hidden files, the broken photo and the text file are left out.
    ASSERT_EQ(all.count(), 5u);
    EXPECT_EQ(identifiers(all), identifiers(second->fetchAllAssets()));
    EXPECT_EQ(all.object(0)->localIdentifier, FolderPhotoLibrary::localIdentifierForPath("drawing.png"));
    EXPECT_EQ(all.object(1)->localIdentifier, FolderPhotoLibrary::localIdentifierForPath("beach.jpg"));
    EXPECT_EQ(all.object(2)->localIdentifier,
              FolderPhotoLibrary::localIdentifierForPath("Trip/day1/hill.jpeg"));
    EXPECT_EQ(all.object(3)->localIdentifier, FolderPhotoLibrary::localIdentifierForPath("Trip/wave.gif"));
    EXPECT_EQ(all.object(4)->localIdentifier, FolderPhotoLibrary::localIdentifierForPath("Trip/turned.JPG"));
    EXPECT_TRUE(all.object(1)->localIdentifier.ends_with("/L0/001"));
    EXPECT_NE(all.object(0)->localIdentifier, all.object(1)->localIdentifier);

    EXPECT_DOUBLE_EQ(all.object(0)->creationDate->timeIntervalSince1970(), 1500000000);
    EXPECT_DOUBLE_EQ(all.object(1)->creationDate->timeIntervalSince1970(), 1556871630);
    EXPECT_DOUBLE_EQ(all.object(2)->creationDate->timeIntervalSince1970(), 1577923200);
    EXPECT_EQ(all.object(1)->pixelWidth, 1600);
    EXPECT_EQ(all.object(1)->pixelHeight, 1200);
    EXPECT_EQ(all.object(1)->mediaType, media::MediaType::Image);
    EXPECT_DOUBLE_EQ(all.object(3)->creationDate->timeIntervalSince1970(), 1600000000);
    EXPECT_DOUBLE_EQ(all.object(4)->creationDate->timeIntervalSince1970(), 1622520000);
    // Sizes as shown: the quarter-turned photo is taller than wide.
    EXPECT_EQ(all.object(4)->pixelWidth, 30);
    EXPECT_EQ(all.object(4)->pixelHeight, 40);
    EXPECT_EQ(all.object(3)->pixelWidth, 20);
    EXPECT_EQ(all.object(3)->pixelHeight, 10);

    auto smart = first->fetchAssetCollections(media::CollectionType::SmartAlbum, 223);
    ASSERT_GE(smart.count(), 1u);
    EXPECT_EQ(smart.object(0)->localizedTitle, media::kCameraRollTitle);
    EXPECT_EQ(first->fetchAssets(*smart.object(0)).count(), 5u);

    auto albums = first->fetchAssetCollections(media::CollectionType::Album, 7);
    ASSERT_EQ(albums.count(), 2u);
    EXPECT_EQ(albums.object(0)->localizedTitle, "Empty");
    EXPECT_EQ(albums.object(1)->localizedTitle, "Trip");
    EXPECT_EQ(albums.object(1)->localIdentifier,
              second->fetchAssetCollections(media::CollectionType::Album, 7).object(1)->localIdentifier);
    EXPECT_EQ(first->fetchAssets(*albums.object(0)).count(), 0u);
    EXPECT_EQ(identifiers(first->fetchAssets(*albums.object(1))),
              (std::vector<std::string>{all.object(2)->localIdentifier, all.object(3)->localIdentifier,
                                        all.object(4)->localIdentifier}));

    auto byIds = first->fetchAssetsWithLocalIdentifiers(
        {all.object(2)->localIdentifier, "MISSING/L0/001", all.object(0)->localIdentifier});
    EXPECT_EQ(identifiers(byIds),
              (std::vector<std::string>{all.object(2)->localIdentifier, all.object(0)->localIdentifier}));
}

TEST_F(FolderPhotoLibraryTest, MissingFolderIsAnErrorAndUnauthorisedFetchesAreEmpty) {
    auto missing = FolderPhotoLibrary::open(folder_ / "nope");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().domain, "media.photos");

    auto denied = FolderPhotoLibrary::open(folder_, media::AuthorizationStatus::Denied);
    ASSERT_TRUE(denied.ok());
    EXPECT_EQ((*denied)->fetchAllAssets().count(), 0u);
    EXPECT_EQ((*denied)
                  ->fetchAssetCollections(media::CollectionType::SmartAlbum, media::CollectionSubtype::Any)
                  .count(),
              0u);
}

struct Delivery {
    gfx::ImagePtr image;
    media::ImageInfo info;
};

TEST_F(FolderPhotoLibraryTest, ImageRequestAtWidth600DeliversDegradedThenFinal) {
    auto lib = openLibrary(folder_);
    auto asset =
        lib->fetchAssetsWithLocalIdentifiers({FolderPhotoLibrary::localIdentifierForPath("beach.jpg")})
            .firstObject();
    ASSERT_TRUE(asset);
    std::vector<Delivery> got;
    // Width 600 points at twice the width in pixels, the height in proportion.
    auto id = lib->requestImage(asset, {1200, 900}, media::ContentMode::AspectFill, {},
                                [&](gfx::ImagePtr image, const media::ImageInfo& info) {
                                    got.push_back({std::move(image), info});
                                });
    EXPECT_NE(id, media::kInvalidImageRequestId);
    ASSERT_TRUE(runUntil([&] { return got.size() == 2; }));
    dispatch::waitForIdleForTesting();
    drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].info.degraded);
    ASSERT_TRUE(got[0].image);
    EXPECT_EQ(got[0].image->pixelWidth(), media::kDegradedImageWidth);
    EXPECT_FALSE(got[1].info.degraded);
    ASSERT_TRUE(got[1].image);
    EXPECT_EQ(got[1].image->pixelWidth(), 1200);
    EXPECT_EQ(got[1].image->pixelHeight(), 900);
    EXPECT_FALSE(got[1].info.error.has_value());
}

TEST_F(FolderPhotoLibraryTest, TurnedPhotoIsDeliveredUprightAtFullSize) {
    auto lib = openLibrary(folder_);
    auto turned = lib->fetchAllAssets().lastObject();
    std::vector<Delivery> got;
    lib->requestImage(turned, media::kMaximumImageSize, media::ContentMode::AspectFit, {},
                      [&](gfx::ImagePtr image, const media::ImageInfo& info) {
                          got.push_back({std::move(image), info});
                      });
    ASSERT_TRUE(runUntil([&] { return !got.empty(); }));
    ASSERT_EQ(got.size(), 1u) << "no preview of a photo smaller than one";
    ASSERT_TRUE(got[0].image);
    EXPECT_EQ(got[0].image->size(), (gfx::Size{30, 40}));
    EXPECT_EQ(got[0].info.fileOrientation, 0);
}

TEST_F(FolderPhotoLibraryTest, CancelledRequestHearsNothingMoreAndAVanishedFileFails) {
    auto lib = openLibrary(folder_);
    auto all = lib->fetchAllAssets();
    auto beach = all.object(1);

    std::vector<Delivery> cancelled;
    media::ImageRequestId id = 0;
    id = lib->requestImage(beach, {1200, 900}, media::ContentMode::AspectFill, {},
                           [&](gfx::ImagePtr image, const media::ImageInfo& info) {
                               cancelled.push_back({std::move(image), info});
                               lib->cancelImageRequest(id);
                           });
    ASSERT_TRUE(runUntil([&] { return !cancelled.empty(); }));
    dispatch::waitForIdleForTesting();
    drain();
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_TRUE(cancelled[0].info.degraded);

    fs::remove(folder_ / "beach.jpg");
    std::vector<Delivery> failed;
    lib->requestImage(beach, {1200, 900}, media::ContentMode::AspectFill, {},
                      [&](gfx::ImagePtr image, const media::ImageInfo& info) {
                          failed.push_back({std::move(image), info});
                      });
    ASSERT_TRUE(runUntil([&] { return !failed.empty(); }));
    dispatch::waitForIdleForTesting();
    drain();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_FALSE(failed[0].image);
    EXPECT_TRUE(failed[0].info.error.has_value());

    EXPECT_EQ(lib->requestImage(nullptr, {10, 10}, media::ContentMode::AspectFit, {}, [](auto, auto&) {}),
              media::kInvalidImageRequestId);
}

TEST_F(FolderPhotoLibraryTest, ImageDataIsTheFileAndSavedPhotosJoinTheCameraRoll) {
    auto lib = openLibrary(folder_);
    auto png = lib->fetchAllAssets().firstObject();
    std::optional<fnd::Result<media::ImageData>> data;
    lib->requestImageData(
        png, {}, [&](fnd::Result<media::ImageData> d, const media::ImageInfo&) { data = std::move(d); });
    ASSERT_TRUE(runUntil([&] { return data.has_value(); }));
    ASSERT_TRUE(data->ok());
    EXPECT_EQ((*data)->dataUti, "public.png");
    auto onDisk = fnd::readFile(folder_ / "drawing.png");
    ASSERT_TRUE(onDisk.ok());
    EXPECT_EQ(std::string((*data)->bytes.begin(), (*data)->bytes.end()), *onDisk);

    auto image = gfx::Image::filled(gfx::Color::rgba(0, 0.5, 1), {80, 60});
    auto jpeg = image->jpegData(1.0);
    ASSERT_TRUE(jpeg.ok());
    std::optional<fnd::Result<std::string>> saved;
    lib->saveImageData(*jpeg, [&](fnd::Result<std::string> id) { saved = std::move(id); });
    ASSERT_TRUE(runUntil([&] { return saved.has_value(); }));
    ASSERT_TRUE(saved->ok()) << saved->error().message;
    auto roll = lib->fetchAssets(*lib->fetchAssetCollections(media::CollectionType::SmartAlbum,
                                                             media::CollectionSubtype::SmartAlbumUserLibrary)
                                      .firstObject());
    ASSERT_EQ(roll.count(), 6u);
    EXPECT_EQ(roll.lastObject()->localIdentifier, **saved);
    EXPECT_EQ(roll.lastObject()->pixelWidth, 80);
    // The saved photo is a file of the folder, found again on the next run.
    EXPECT_EQ(openLibrary(folder_)->fetchAssetsWithLocalIdentifiers({**saved}).count(), 1u);

    std::optional<fnd::Result<std::string>> refused;
    lib->saveImageData({1, 2, 3}, [&](fnd::Result<std::string> id) { refused = std::move(id); });
    ASSERT_TRUE(runUntil([&] { return refused.has_value(); }));
    EXPECT_FALSE(refused->ok());
    EXPECT_EQ(lib->fetchAllAssets().count(), 6u);
}

}  // namespace

namespace {

class FolderVideoTest : public harness::TestEnvironment {};

TEST_F(FolderVideoTest, AVideoFileIsAVideoWithItsSizeDurationCoverAndPlayerItem) {
    const auto folder = env().home() / "Videos";
    ASSERT_TRUE(testvideo::write(folder / "Trip" / "ball.webm", 320, 240, 2));
    writePhoto(folder / "beach.jpg", 400, 300);
    // Named as a video but not one: left out, as a broken photo is.
    std::ofstream(folder / "broken.mp4") << "not a video";
    setModificationTime(folder / "Trip" / "ball.webm", 1600000000);
    auto library = openLibrary(folder);
    ASSERT_TRUE(library);

    const auto videos = library->fetchAllAssets({media::MediaType::Video, media::SortOrder::LibraryOrder});
    ASSERT_EQ(videos.count(), 1u);
    const auto video = videos.firstObject();
    EXPECT_EQ(video->localIdentifier, FolderPhotoLibrary::localIdentifierForPath("Trip/ball.webm"));
    EXPECT_EQ(video->pixelWidth, 320);
    EXPECT_EQ(video->pixelHeight, 240);
    EXPECT_NEAR(video->duration, 2.0, 0.15);
    EXPECT_DOUBLE_EQ(video->creationDate->timeIntervalSince1970(), 1600000000);
    EXPECT_EQ(library->fetchAllAssets().count(), 2u);
    // In the camera roll, "Videos" and its folder's album.
    for (const auto& [type, subtype, title] :
         std::vector<std::tuple<media::CollectionType, int, std::string>>{
             {media::CollectionType::SmartAlbum, media::CollectionSubtype::SmartAlbumUserLibrary,
              media::kCameraRollTitle},
             {media::CollectionType::SmartAlbum, media::CollectionSubtype::SmartAlbumVideos,
              media::kVideosTitle},
             {media::CollectionType::Album, media::CollectionSubtype::AlbumRegular, "Trip"}}) {
        auto albums = library->fetchAssetCollections(type, subtype);
        ASSERT_EQ(albums.count(), 1u) << title;
        EXPECT_EQ(albums.firstObject()->localizedTitle, title);
        EXPECT_EQ(library->fetchAssets(*albums.firstObject(), {media::MediaType::Video}).count(), 1u)
            << title;
    }

    // Its picture is the first frame, scaled like a photo's.
    std::vector<std::pair<gfx::ImagePtr, media::ImageInfo>> images;
    library->requestImage(
        video, {160, 160}, media::ContentMode::AspectFit, {},
        [&](gfx::ImagePtr image, const media::ImageInfo& info) { images.emplace_back(image, info); });
    ASSERT_TRUE(runUntil([&] { return !images.empty() && !images.back().second.degraded; }));
    ASSERT_TRUE(images.back().first) << images.back().second.error->message;
    EXPECT_EQ(images.back().first->pixelWidth(), 160);
    EXPECT_EQ(images.back().first->pixelHeight(), 120);

    // Its player item plays the file; a photo has none; a video has no image data.
    fnd::Result<std::shared_ptr<media::PlayerItem>> item = fnd::makeError("test", 1, "none yet");
    bool answered = false;
    library->requestPlayerItem(video, [&](auto result, const media::ImageInfo&) {
        item = std::move(result);
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(item.ok());
    EXPECT_EQ((*item)->url(), media::fileURL(folder / "Trip" / "ball.webm"));
    EXPECT_TRUE((*item)->url().starts_with("file:///"));
    answered = false;
    library->requestPlayerItem(library->fetchAllAssets({media::MediaType::Image}).firstObject(),
                               [&](auto result, const media::ImageInfo&) {
                                   item = std::move(result);
                                   answered = true;
                               });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    EXPECT_FALSE(item.ok());
    bool dataAnswered = false;
    library->requestImageData(video, {}, [&](fnd::Result<media::ImageData> data, const media::ImageInfo&) {
        EXPECT_FALSE(data.ok());
        dataAnswered = true;
    });
    ASSERT_TRUE(runUntil([&] { return dataAnswered; }));
}

}  // namespace

namespace {

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class VideoHeadersTest : public harness::TestEnvironment {};

TEST_F(VideoHeadersTest, TheHeadersTellTheSizeAndDurationTheDecoderFinds) {
    for (const std::string container : {"webm", "mov", "mp4"}) {
        SCOPED_TRACE(container);
        const auto file = env().home() / ("ball." + container);
        ASSERT_TRUE(testvideo::write(file, 176, 144, 2, container));
        const auto probed = media::probeVideoFile(file);
        ASSERT_TRUE(probed.ok()) << probed.error().message;
        const auto decoded = media::readVideoFile(file);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ(probed->pixelWidth, decoded->pixelWidth);
        EXPECT_EQ(probed->pixelHeight, decoded->pixelHeight);
        EXPECT_EQ(probed->pixelWidth, 176);
        EXPECT_EQ(probed->pixelHeight, 144);
        EXPECT_NEAR(probed->duration, decoded->duration, 0.05);
        EXPECT_NEAR(probed->duration, 2.0, 0.15);
        EXPECT_FALSE(probed->cover);
    }
}

// Cut, garbled and empty videos are read without a fault (the sanitizers watch every read), and
// a library of them opens with the readable ones listed, whose pictures answer with an image or
// an error.
TEST_F(VideoHeadersTest, BrokenVideosAreLeftOutOrAnswerAnErrorNeverAFault) {
    const auto source = env().home() / "source";
    std::vector<std::string> good;
    for (const std::string container : {"webm", "mov", "mp4"}) {
        const auto file = source / ("ball." + container);
        ASSERT_TRUE(testvideo::write(file, 96, 64, 1, container));
        good.push_back(bytesOf(file));
    }
    const auto folder = env().home() / "Broken";
    fs::create_directories(folder);
    writeBytes(folder / "empty.mp4", "");
    writeBytes(folder / "text.mov", "not a video at all, only words");
    // A box claiming more bytes than the file has, and a movie header claiming 2^60.
    writeBytes(folder / "liar.mp4", std::string("\0\0\0\x10"
                                                "ftypisom\0\0\0\0",
                                                16) +
                                        std::string("\0\0\0\x01moov\x10\0\0\0\0\0\0\0", 16));
    int files = 3;
    for (std::size_t k = 0; k < good.size(); ++k) {
        const std::string& bytes = good[k];
        const std::string ext = k == 0 ? ".webm" : k == 1 ? ".mov" : ".mp4";
        for (const std::size_t cut : {std::size_t{9}, std::size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
            writeBytes(folder / ("cut" + std::to_string(cut) + ext), bytes.substr(0, cut));
            ++files;
        }
        // Garbled header bytes: each of the first 300 bytes in turn (and the last 300) set to 0xff.
        for (std::size_t at = 0; at < std::min<std::size_t>(bytes.size(), 300); ++at) {
            for (const std::size_t where : {at, bytes.size() - 1 - at}) {
                std::string garbled = bytes;
                garbled[where] = static_cast<char>(0xff);
                const auto file = source / "garbled";
                writeBytes(file, garbled);
                (void)media::probeVideoFile(file);
            }
        }
        std::string garbled = bytes;
        for (std::size_t at = 20; at < std::min<std::size_t>(bytes.size(), 400); at += 7) garbled[at] ^= 0x5a;
        writeBytes(folder / ("garbled" + ext), garbled);
        ++files;
    }
    for (const auto& entry : fs::directory_iterator(folder)) (void)media::probeVideoFile(entry.path());

    auto library = openLibrary(folder);
    ASSERT_TRUE(library);
    const auto listed = library->fetchAllAssets();
    EXPECT_LT(listed.count(), static_cast<std::size_t>(files));
    EXPECT_EQ(library->pathOfAsset(FolderPhotoLibrary::localIdentifierForPath("empty.mp4")), std::nullopt);
    std::size_t answered = 0;
    for (const auto& asset : listed) {
        EXPECT_GT(asset->pixelWidth, 0);
        library->requestImage(asset, {80, 80}, media::ContentMode::AspectFit,
                              {media::DeliveryMode::HighQualityFormat},
                              [&](gfx::ImagePtr, const media::ImageInfo&) { ++answered; });
    }
    ASSERT_TRUE(runUntil([&] { return answered == listed.count(); }, 60));
}

// EBML element bytes: a one-byte-wide id list and a size written in eight bytes.
std::string element(std::string_view id, std::string_view body) {
    std::string out(id);
    out += '\x01';
    for (int i = 6; i >= 0; --i) out += static_cast<char>((body.size() >> (8 * i)) & 0xff);
    return out + std::string(body);
}

// Headers past thousands of tiny boxes or elements are not walked to (each is a read: 16 MiB of
// them once took seconds a file): such a file is left undecided.
TEST_F(VideoHeadersTest, AWalkOfTooManyBoxesOrElementsStopsUndecided) {
    const std::string tracks =
        element("\x16\x54\xAE\x6B",
                element("\xAE", element("\x83", "\x01") +
                                    element("\xE0", element("\xB0", "\x40") + element("\xBA", "\x30"))));
    const std::string info = element("\x15\x49\xA9\x66", element("\x2A\xD7\xB1", "\x0F\x42\x40"));
    const std::string ebml = element("\x1A\x45\xDF\xA3", element("\x42\x82", "webm"));
    const auto matroska = [&](std::size_t voids) {
        std::string segment;
        for (std::size_t i = 0; i < voids; ++i) segment += "\xEC\x80";  // an empty Void element
        return ebml + element("\x18\x53\x80\x67", segment + info + tracks);
    };
    const auto mp4 = [](std::size_t frees) {
        std::string boxes(
            std::string_view("\0\0\0\x10"
                             "ftypisom\0\0\0\0",
                             16));
        for (std::size_t i = 0; i < frees; ++i)
            boxes += std::string_view(
                "\0\0\0\x08"
                "free",
                8);
        return boxes + std::string(
                           "\0\0\0\x08"
                           "moov",
                           8);
    };
    const auto file = env().home() / "many.webm";
    // A few voids: the headers tell (64 x 48).
    writeBytes(file, matroska(10));
    auto few = media::probeVideoFile(file);
    ASSERT_TRUE(few.ok()) << few.error().message;
    EXPECT_EQ(few->pixelWidth, 64);
    EXPECT_EQ(few->pixelHeight, 48);
    // Eight kilobytes of voids: undecided, after a bounded walk.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"voids before the headers", matroska(5000)}, {"free boxes before the movie", mp4(5000)}};
    const auto folder = env().home() / "Walks";
    fs::create_directories(folder);
    writeBytes(folder / "few.webm", matroska(10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file, c.bytes);
        auto many = media::probeVideoFile(file);
        ASSERT_FALSE(many.ok());
        EXPECT_EQ(many.error().code, 5) << many.error().message;
        EXPECT_NE(many.error().message.find("too many"), std::string::npos) << many.error().message;
        writeBytes(folder / (c.bytes.starts_with(ebml) ? "voids.webm" : "frees.mp4"), c.bytes);
    }
    // A library given no decoder time lists what the headers tell and leaves the long walks out.
    LogCapture log;
    auto library = FolderPhotoLibrary::open(folder, media::AuthorizationStatus::Authorized, 0);
    ASSERT_TRUE(library.ok());
    ASSERT_TRUE((*library)->waitUntilListed(60));
    const auto listed = (*library)->fetchAllAssets();
    ASSERT_EQ(listed.count(), 1u);
    EXPECT_EQ(listed.object(0)->localIdentifier, FolderPhotoLibrary::localIdentifierForPath("few.webm"));
    EXPECT_EQ(listed.object(0)->pixelWidth, 64);
    const std::string text = log.text();
    for (const char* skipped : {"voids.webm", "frees.mp4"}) {
        EXPECT_NE(text.find(std::string("skipping reading video ") + skipped), std::string::npos) << text;
    }
}

// A video whose headers do not tell is opened by the decoder only within the listing's time:
// with none left it is left out, otherwise listed at the size the decoder finds.
TEST_F(VideoHeadersTest, TheDecoderOpensUndecidedVideosOnlyWithinTheListingsTime) {
    const auto folder = env().home() / "Undecided";
    const auto file = folder / "sizeless.mp4";
    ASSERT_TRUE(testvideo::write(file, 96, 64, 1, "mp4"));
    // Its sample description and track header say no size.
    std::string bytes = bytesOf(file);
    const auto stsd = bytes.find("stsd");
    const auto tkhd = bytes.find("tkhd");
    ASSERT_NE(stsd, std::string::npos);
    ASSERT_NE(tkhd, std::string::npos);
    ASSERT_EQ(bytes[tkhd + 4], '\0');  // version 0: the size at 76 into its body
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(stsd + 4 + 8 + 32), 4, '\0');
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(tkhd + 4 + 76), 8, '\0');
    writeBytes(file, bytes);
    ASSERT_EQ(media::probeVideoFile(file).error().code, 5);

    auto hurried = FolderPhotoLibrary::open(folder, media::AuthorizationStatus::Authorized, 0);
    ASSERT_TRUE(hurried.ok());
    ASSERT_TRUE((*hurried)->waitUntilListed(60));
    EXPECT_EQ((*hurried)->fetchAllAssets().count(), 0u);
    auto patient = FolderPhotoLibrary::open(folder);
    ASSERT_TRUE(patient.ok());
    ASSERT_TRUE((*patient)->waitUntilListed(60));
    const auto listed = (*patient)->fetchAllAssets();
    ASSERT_EQ(listed.count(), 1u);
    EXPECT_EQ(listed.object(0)->pixelWidth, 96);
}

}  // namespace

namespace {

using Step = FolderPhotoLibrary::ListingStep;

class FolderListingTest : public harness::TestEnvironment {
protected:
    void TearDown() override {
        FolderPhotoLibrary::setListingHookForTesting(nullptr);
        harness::TestEnvironment::TearDown();
    }

    // The picture an image request for `asset` delivers, once it has answered.
    gfx::ImagePtr requestedImage(FolderPhotoLibrary& library, const media::AssetPtr& asset) {
        gfx::ImagePtr image;
        bool answered = false;
        library.requestImage(asset, {20, 20}, media::ContentMode::AspectFit,
                             {media::DeliveryMode::HighQualityFormat},
                             [&](gfx::ImagePtr delivered, const media::ImageInfo&) {
                                 image = std::move(delivered);
                                 answered = true;
                             });
        EXPECT_TRUE(runUntil([&] { return answered; }));
        return image;
    }
};

// A folder removed while the walk is on its way to it (a member tidying the folder, a disk going
// away) ends that part of the walk with an error, never a throw: the listing lists what it found,
// logs why it stopped, and fetches answer.
TEST_F(FolderListingTest, AFolderRemovedWhileListedEndsTheWalkWithWhatItFoundAndAWarning) {
    struct Case {
        const char* name;
        std::vector<const char*> photos;
        // Whether the entry the walk has just met is the folder to remove.
        std::function<bool(const fs::path& relative, int albumsSeen)> removes;
        const char* listed;
    };
    const Case cases[] = {
        {"the album the walk meets second",
         {"A/one.jpg", "B/two.jpg"},
         [](const fs::path& relative, int albumsSeen) {
             return relative.parent_path().empty() && albumsSeen == 2;
         },
         nullptr},
        {"a folder inside an album",
         {"A/one.jpg", "B/inner/two.jpg"},
         [](const fs::path& relative, int) { return relative == "B/inner"; },
         "A/one.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = env().home() / "Vanishing" / c.name;
        for (const char* photo : c.photos) writePhoto(folder / photo, 40, 30);
        std::mutex mutex;
        fs::path removed;
        int albumsSeen = 0;
        FolderPhotoLibrary::setListingHookForTesting([&](Step step, const fs::path& path) {
            const fs::path relative = path.lexically_relative(folder);
            if (step != Step::Seen) return;
            std::lock_guard lock(mutex);
            if (relative.parent_path().empty() && fs::is_directory(path)) ++albumsSeen;
            if (removed.empty() && c.removes(relative, albumsSeen)) {
                removed = relative;
                fs::remove_all(path);
            }
        });
        LogCapture log;
        auto library = openLibrary(folder);
        ASSERT_TRUE(library);
        const auto all = library->fetchAllAssets();
        FolderPhotoLibrary::setListingHookForTesting(nullptr);
        EXPECT_FALSE(library->isListedWhole()) << "a listing cut short is not the whole library";
        ASSERT_FALSE(removed.empty());
        // What is left of the folder is listed: the album that stayed.
        const std::string kept = c.listed ? c.listed : removed == "A" ? "B/two.jpg" : "A/one.jpg";
        ASSERT_EQ(all.count(), 1u);
        EXPECT_EQ(all.object(0)->localIdentifier, FolderPhotoLibrary::localIdentifierForPath(kept));
        const std::string text = log.text();
        // (An error inside an album names the album.)
        EXPECT_NE(text.find("reading " + (folder / *removed.begin()).string() + ": "), std::string::npos)
            << text;
        EXPECT_NE(text.find("listed what was found before it"), std::string::npos) << text;

        const auto byId =
            library->fetchAssetsWithLocalIdentifiers({FolderPhotoLibrary::localIdentifierForPath(kept)});
        ASSERT_EQ(byId.count(), 1u);
        EXPECT_TRUE(requestedImage(*library, byId.firstObject()));
        // Listed again, the folder as it now is lists without a warning.
        EXPECT_TRUE(library->reload().ok());
        EXPECT_EQ(library->fetchAllAssets().count(), 1u);
        EXPECT_TRUE(library->isListedWhole());
    }
}

using Stepper = checks::ListingStepper;

// Screens fetch on the main thread (the picker its albums and grid, rows a record's library photo
// by identifier). A listing held at any step of its walk or of its header reads (a slow disk; the
// decoder may take its whole window over the videos) does not hold them: every fetch answers at
// once with what has been read so far, the camera roll is there from the first step, a photo the
// walk has met answers by identifier (its header read there and then) and its picture loads, and
// the library fills in until it is whole.
TEST_F(FolderListingTest, EveryFetchAnswersAtOnceAtEachStepOfAHeldListing) {
    const auto folder = env().home() / "Slow";
    writePhoto(folder / "Family" / "photo.jpg", 40, 30);
    ASSERT_TRUE(testvideo::write(folder / "ball.webm", 96, 64, 1));
    const fs::path photoPath = folder / "Family" / "photo.jpg";
    const std::string photoId = FolderPhotoLibrary::localIdentifierForPath("Family/photo.jpg");
    const std::string videoId = FolderPhotoLibrary::localIdentifierForPath("ball.webm");

    const auto stepper = std::make_shared<Stepper>();
    FolderPhotoLibrary::setListingHookForTesting(
        [stepper](Step step, const fs::path& path) { stepper->hold(step, path); });
    // However the test ends, the listing goes on.
    const std::unique_ptr<Stepper, void (*)(Stepper*)> letGoAtTheEnd(stepper.get(),
                                                                     [](Stepper* s) { s->letGoAll(); });
    auto opened = FolderPhotoLibrary::open(folder);
    ASSERT_TRUE(opened.ok());
    const auto library = *opened;

    std::size_t held = 0;
    std::size_t listedBefore = 0;
    bool sawWalkStep = false;
    bool sawReadingStep = false;
    while (library->isListing()) {
        ASSERT_TRUE(runUntil([&] { return stepper->steps().size() > held || !library->isListing(); }));
        if (!library->isListing()) break;
        const auto steps = stepper->steps();
        held = steps.size();
        const auto [step, path] = steps.back();
        SCOPED_TRACE((step == Step::Seen ? "seen " : "reading ") + path.string());
        sawWalkStep = sawWalkStep || step == Step::Seen;
        sawReadingStep = sawReadingStep || step == Step::Reading;
        // Met by the walk at an earlier step (the entry at hand is not walked yet).
        const bool photoMet = std::any_of(steps.begin(), steps.end() - 1, [&](const auto& s) {
            return s.first == Step::Seen && s.second == photoPath;
        });

        EXPECT_EQ(library
                      ->fetchAssetCollections(media::CollectionType::SmartAlbum,
                                              media::CollectionSubtype::SmartAlbumUserLibrary)
                      .count(),
                  1u);
        const auto all = library->fetchAllAssets();
        EXPECT_GE(all.count(), listedBefore);
        listedBefore = all.count();
        const auto found = library->fetchAssetsWithLocalIdentifiers({photoId, "MISSING/L0/001", photoId});
        if (photoMet) {
            ASSERT_EQ(found.count(), 1u);
            EXPECT_EQ(found.firstObject()->pixelWidth, 40);
            EXPECT_TRUE(requestedImage(*library, found.firstObject()));
        } else {
            EXPECT_TRUE(found.empty());
        }
        // A video not read yet is the listing's to read (it may need the decoder).
        if (step == Step::Reading && path.extension() == ".webm") {
            EXPECT_TRUE(library->fetchAssetsWithLocalIdentifiers({videoId}).empty());
        }
        EXPECT_FALSE(stepper->gaveUp()) << "a fetch waited for the listing";
        stepper->letGoOne();
    }
    EXPECT_TRUE(sawWalkStep && sawReadingStep);
    EXPECT_FALSE(stepper->gaveUp());
    // Once the listing has ended, the whole library is there and the same identifiers answer.
    EXPECT_EQ(library->fetchAllAssets().count(), 2u);
    EXPECT_EQ(identifiers(library->fetchAssetsWithLocalIdentifiers({photoId})),
              std::vector<std::string>{photoId});
    FolderPhotoLibrary::setListingHookForTesting(nullptr);
}

// A photo saved while the library is listed (a camera shot taken in the picker, whose listing is
// still reading a large folder) is kept when the listing's result replaces the catalogue: its
// identifier still answers after the listing, its picture loads, and it is the camera roll's last.
TEST_F(FolderListingTest, APhotoSavedDuringTheListingIsKeptWhenItEnds) {
    const auto folder = env().home() / "Saving";
    writePhoto(folder / "old.jpg", 40, 30, "2019:05:03 10:20:30");
    const auto stepper = std::make_shared<Stepper>();
    // Held past the walk, before the header of the folder's photo is read.
    FolderPhotoLibrary::setListingHookForTesting([stepper](Step step, const fs::path& path) {
        if (step == Step::Reading) stepper->hold(step, path);
    });
    const std::unique_ptr<Stepper, void (*)(Stepper*)> letGoAtTheEnd(stepper.get(),
                                                                     [](Stepper* s) { s->letGoAll(); });
    auto opened = FolderPhotoLibrary::open(folder);
    ASSERT_TRUE(opened.ok());
    const auto library = *opened;
    ASSERT_TRUE(runUntil([&] { return !stepper->steps().empty(); }));

    auto jpeg = gfx::Image::filled(gfx::Color::rgba(0, 0.5, 1), {80, 60})->jpegData(1.0);
    ASSERT_TRUE(jpeg.ok());
    std::optional<fnd::Result<std::string>> saved;
    library->saveImageData(*jpeg, [&](fnd::Result<std::string> id) { saved = std::move(id); });
    ASSERT_TRUE(runUntil([&] { return saved.has_value(); }));
    ASSERT_TRUE(saved->ok()) << saved->error().message;
    EXPECT_EQ(library->fetchAssetsWithLocalIdentifiers({**saved}).count(), 1u);
    EXPECT_TRUE(library->isListing());

    stepper->letGoAll();
    ASSERT_TRUE(library->waitUntilListed(60));
    FolderPhotoLibrary::setListingHookForTesting(nullptr);
    const auto byId = library->fetchAssetsWithLocalIdentifiers({**saved});
    ASSERT_EQ(byId.count(), 1u) << "the saved photo is gone after the listing";
    EXPECT_TRUE(requestedImage(*library, byId.firstObject()));
    const auto roll =
        library->fetchAssets(*library
                                  ->fetchAssetCollections(media::CollectionType::SmartAlbum,
                                                          media::CollectionSubtype::SmartAlbumUserLibrary)
                                  .firstObject());
    ASSERT_EQ(roll.count(), 2u);
    EXPECT_EQ(roll.lastObject()->localIdentifier, **saved);
}

// The open descriptors of the process.
std::size_t openDescriptors() {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

// An album folders inside folders far deeper than anyone makes by hand (a copied backup, a link
// loop flattened by a sync tool): the walk holds one open folder at a time however deep it goes,
// so it never uses up the process's open files (the settings' writes and every other open need
// them too), and it goes kMaxFolderDepth folders deep, saying so once.
TEST_F(FolderListingTest, ADeepAlbumHoldsFewOpenFoldersAndStopsAtTheStatedDepth) {
    const auto folder = env().home() / "Deep";
    constexpr int kLevels = 3 * media::kMaxFolderDepth;
    fs::path level = folder / "Album";
    fs::path shallow;
    fs::path deep;
    for (int i = 1; i <= kLevels; ++i) {
        level /= "d";
        if (i == 10) shallow = level / "shallow.jpg";
        if (i == kLevels - 1) deep = level / "deep.jpg";
    }
    fs::create_directories(level);
    writePhoto(shallow, 40, 30);
    writePhoto(deep, 40, 30);

    std::mutex mutex;
    std::size_t most = 0;
    FolderPhotoLibrary::setListingHookForTesting([&](Step step, const fs::path& path) {
        if (step != Step::Seen || path.filename() != "d") return;
        const std::size_t open = openDescriptors();
        std::lock_guard lock(mutex);
        most = std::max(most, open);
    });
    const std::size_t before = openDescriptors();
    LogCapture log;
    auto library = openLibrary(folder);
    ASSERT_TRUE(library);
    FolderPhotoLibrary::setListingHookForTesting(nullptr);
    {
        std::lock_guard lock(mutex);
        EXPECT_LE(most, before + 8) << "open descriptors while walking, beside " << before << " before";
    }
    const auto all = library->fetchAllAssets();
    ASSERT_EQ(all.count(), 1u);
    EXPECT_EQ(all.firstObject()->localIdentifier,
              FolderPhotoLibrary::localIdentifierForPath(shallow.lexically_relative(folder)));
    const std::string text = log.text();
    EXPECT_NE(text.find("is more than " + std::to_string(media::kMaxFolderDepth) + " folders deep"),
              std::string::npos)
        << text;
}

// The process out of descriptors, as when it holds as many as it may: its soft limit is lowered to
// none while one of these lives, so every open fails with EMFILE (those already open stay).
class DescriptorsWithheld {
public:
    DescriptorsWithheld() {
        EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &saved_), 0);
        rlimit none = saved_;
        none.rlim_cur = 0;
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    }
    ~DescriptorsWithheld() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    DescriptorsWithheld(const DescriptorsWithheld&) = delete;
    DescriptorsWithheld& operator=(const DescriptorsWithheld&) = delete;

private:
    rlimit saved_{};
};

// A file the listing cannot open for want of descriptors is no broken file: it is left out of that
// listing, but the library is not listed whole (so no photo of it is taken as gone), a fetch by
// identifier reads the photo once descriptors are back, and the next listing lists it. A broken
// file is left out and the listing is whole all the same.
TEST_F(FolderListingTest, AFileNotOpenedForWantOfDescriptorsLeavesTheListingNotWholeAndIsReadLater) {
    const auto folder = env().home() / "Crowded";
    writePhoto(folder / "kept.jpg", 40, 30);
    writePhoto(folder / "later.jpg", 48, 32);
    ASSERT_TRUE(testvideo::write(folder / "later.webm", 96, 64, 1));
    std::ofstream(folder / "broken.jpg") << "not a photo";
    std::ofstream(folder / "drawing.png") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    const std::string laterPhoto = FolderPhotoLibrary::localIdentifierForPath("later.jpg");
    const std::string laterVideo = FolderPhotoLibrary::localIdentifierForPath("later.webm");
    const std::string kept = FolderPhotoLibrary::localIdentifierForPath("kept.jpg");
    gfx::startImageLibrary();

    // The first listing reads "later.*" with no descriptor left (only the read: the sanitizers'
    // checks elsewhere need descriptors of their own); every other read has them.
    std::mutex mutex;
    bool firstListing = true;
    std::unique_ptr<DescriptorsWithheld> withheld;
    FolderPhotoLibrary::setListingHookForTesting([&](Step step, const fs::path& path) {
        std::lock_guard lock(mutex);
        if (step == Step::Read) withheld.reset();
        if (step == Step::Reading && firstListing && path.stem() == "later")
            withheld = std::make_unique<DescriptorsWithheld>();
    });
    LogCapture log;
    auto library = openLibrary(folder);
    ASSERT_TRUE(library);
    {
        std::lock_guard lock(mutex);
        ASSERT_FALSE(withheld);
        firstListing = false;
    }
    EXPECT_FALSE(library->isListedWhole()) << "a file left out for now is not the whole library";
    const auto sorted = [](std::vector<std::string> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(sorted(identifiers(library->fetchAllAssets())), sorted({kept}));
    const std::string text = log.text();
    for (const char* name : {"later.jpg", "later.webm"}) {
        EXPECT_NE(text.find((folder / name).string() + ": cannot be opened now: "), std::string::npos)
            << text;
    }
    EXPECT_NE(text.find("photo library: skipping"), std::string::npos) << "broken.jpg: " << text;

    // Asked for by identifier, with descriptors back, the photo is read there and then and its
    // picture loads, before any listing.
    const auto asked = library->fetchAssetsWithLocalIdentifiers({laterPhoto});
    ASSERT_EQ(asked.count(), 1u);
    EXPECT_EQ(asked.firstObject()->pixelWidth, 48);
    EXPECT_TRUE(requestedImage(*library, asked.firstObject()));

    // The next listing lists both; the broken files are still left out, and the listing is whole.
    EXPECT_TRUE(library->reload().ok());
    EXPECT_TRUE(library->isListedWhole());
    EXPECT_EQ(sorted(identifiers(library->fetchAllAssets())), sorted({kept, laterPhoto, laterVideo}));
}

// The program ending while the library is listed (a signal, a quit) stops the listing at its next
// file: nothing more is read, and what was read stays.
TEST_F(FolderListingTest, AStoppedListingReadsNoFurtherFile) {
    const auto folder = env().home() / "Stopping";
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) writePhoto(folder / name, 40, 30);
    const auto stepper = std::make_shared<Stepper>();
    FolderPhotoLibrary::setListingHookForTesting([stepper](Step step, const fs::path& path) {
        if (step == Step::Reading) stepper->hold(step, path);
    });
    const std::unique_ptr<Stepper, void (*)(Stepper*)> letGoAtTheEnd(stepper.get(),
                                                                     [](Stepper* s) { s->letGoAll(); });
    auto opened = FolderPhotoLibrary::open(folder);
    ASSERT_TRUE(opened.ok());
    const auto library = *opened;
    ASSERT_TRUE(runUntil([&] { return !stepper->steps().empty(); }));
    library->stopListing();
    stepper->letGoAll();
    ASSERT_TRUE(library->waitUntilListed(60));
    FolderPhotoLibrary::setListingHookForTesting(nullptr);
    EXPECT_EQ(stepper->steps().size(), 1u);
    EXPECT_EQ(library->fetchAllAssets().count(), 1u);
}

}  // namespace

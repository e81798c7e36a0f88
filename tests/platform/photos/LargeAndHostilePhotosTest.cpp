// Pictures in the photo folder past what the picture loader decodes whole: hostile files named
// like photos, a phone's 48-megapixel photo, and a camera shot of that size saved to the folder.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../HostilePictures.h"
#include "../../LargePictures.h"
#include "../services/LogCapture.h"
#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "photos/Camera.h"
#include "photos/FolderPhotoLibrary.h"
#include "testing/TestEnvironment.h"

namespace {
namespace fs = std::filesystem;
using media::FolderPhotoLibrary;

void writeFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::span<const std::uint8_t> bytesOf(const std::vector<std::uint8_t>& data) {
    return {data.data(), data.size()};
}

class LargeAndHostilePhotosTest : public harness::TestEnvironment {
protected:
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        folder_ = env().home() / "Photos";
        fs::create_directories(folder_);
    }

    // Opened and listed (no fetch waits for the listing; the test does).
    std::shared_ptr<FolderPhotoLibrary> open() {
        auto lib = FolderPhotoLibrary::open(folder_);
        EXPECT_TRUE(lib.ok()) << (lib.ok() ? "" : lib.error().message);
        if (!lib.ok()) return nullptr;
        EXPECT_TRUE((*lib)->waitUntilListed(60)) << "the listing did not end";
        return *lib;
    }

    media::AssetPtr asset(FolderPhotoLibrary& lib, const std::string& file) {
        return lib.fetchAssetsWithLocalIdentifiers({FolderPhotoLibrary::localIdentifierForPath(file)})
            .firstObject();
    }

    // The final answer of an image request (a degraded preview may come first).
    std::pair<gfx::ImagePtr, media::ImageInfo> finalImage(FolderPhotoLibrary& lib,
                                                          const media::AssetPtr& photo,
                                                          media::PixelSize target, media::ContentMode mode) {
        std::optional<std::pair<gfx::ImagePtr, media::ImageInfo>> got;
        lib.requestImage(photo, target, mode, {}, [&](gfx::ImagePtr image, const media::ImageInfo& info) {
            if (!info.degraded) got.emplace(std::move(image), info);
        });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }));
        return got.value_or(std::pair<gfx::ImagePtr, media::ImageInfo>{});
    }

    fnd::Result<media::ImageData> imageData(FolderPhotoLibrary& lib, const media::AssetPtr& photo) {
        std::optional<fnd::Result<media::ImageData>> got;
        lib.requestImageData(
            photo, {}, [&](fnd::Result<media::ImageData> d, const media::ImageInfo&) { got = std::move(d); });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }));
        return got.value_or(fnd::makeError("test", 1, "no answer"));
    }

    fnd::Result<std::string> save(FolderPhotoLibrary& lib, std::vector<std::uint8_t> data) {
        std::optional<fnd::Result<std::string>> saved;
        lib.saveImageData(std::move(data), [&](fnd::Result<std::string> id) { saved = std::move(id); });
        EXPECT_TRUE(runUntil([&] { return saved.has_value(); }));
        return saved.value_or(fnd::makeError("test", 1, "no answer"));
    }

    // What the grid shows and what the upload sends (600 wide, encoded as the upload encodes).
    void expectShownAndSentScaled(FolderPhotoLibrary& lib, const media::AssetPtr& photo) {
        ASSERT_TRUE(photo);
        auto [thumbnail, info] = finalImage(lib, photo, {200, 150}, media::ContentMode::AspectFill);
        ASSERT_TRUE(thumbnail) << (info.error ? info.error->message : "");
        EXPECT_EQ(thumbnail->pixelWidth(), 200);
        EXPECT_EQ(thumbnail->pixelHeight(), 150);
        auto [upload, uploadInfo] = finalImage(lib, photo, {600, 450}, media::ContentMode::AspectFit);
        ASSERT_TRUE(upload) << (uploadInfo.error ? uploadInfo.error->message : "");
        auto jpeg = upload->jpegData(0.9);
        ASSERT_TRUE(jpeg.ok());
        auto sent = gfx::Image::decode(*jpeg);
        ASSERT_TRUE(sent.ok()) << sent.error().message;
        EXPECT_EQ((*sent)->pixelWidth(), 600);
        EXPECT_EQ((*sent)->pixelHeight(), 450);
    }

    fs::path folder_;
};

// An SVG and a PNG of 30000 x 30000 named .jpg: neither is offered (the SVG is left out
// unopened, the PNG from its header, past what is streamed scaled), and neither is decoded.
TEST_F(LargeAndHostilePhotosTest, HostileFilesNamedLikePhotosAreRefusedWithoutADecode) {
    writeFile(folder_ / "drawing.jpg", hostile::svgClaiming(30000));
    writeFile(folder_ / "huge.jpg", hostile::pngClaiming(30000, 30000));
    writeFile(folder_ / "sound.jpg", large::oneColourJpeg(40, 30));
    const std::uint64_t decodesBefore = gfx::pictureDecodeCount();
    auto lib = open();
    ASSERT_TRUE(lib);
    EXPECT_FALSE(asset(*lib, "drawing.jpg")) << "an SVG is no photo";
    EXPECT_FALSE(asset(*lib, "huge.jpg")) << "offered, though it cannot be shown or sent";
    ASSERT_TRUE(asset(*lib, "sound.jpg"));

    for (const auto& [file, reason] : {std::pair{"huge.jpg", "past the limit"},
                                       std::pair{"drawing.jpg", "not a JPEG, PNG, GIF or WebP"}}) {
        auto read = fnd::readFile(folder_ / file);
        ASSERT_TRUE(read.ok());
        const std::vector<std::uint8_t> bytes(read->begin(), read->end());
        for (const auto& r :
             {gfx::Image::decode(bytesOf(bytes)), gfx::Image::decodeScaledToWidth(bytesOf(bytes), 600)}) {
            ASSERT_FALSE(r.ok());
            EXPECT_NE(r.error().message.find(reason), std::string::npos) << r.error().message;
        }
    }
    dispatch::waitForIdleForTesting();
    EXPECT_EQ(gfx::pictureDecodeCount(), decodesBefore)
        << "a hostile picture was decoded before it was refused";
    // The sound photo beside them still shows.
    EXPECT_TRUE(finalImage(*lib, asset(*lib, "sound.jpg"), {40, 30}, media::ContentMode::AspectFit).first);
}

// One rule for the whole way: what the listing offers can be shown and sent, whatever its format
// (a PNG of 48 megapixels and one of 16 bits are streamed scaled), and what the loader refuses
// (a progressive JPEG or an interlaced 16-bit PNG whose decoders would hold past the decode peak,
// a GIF of 36 megapixels) is left out, with one warning line for each, before any decode.
TEST_F(LargeAndHostilePhotosTest, WhatTheListingOffersCanBeShownAndSent) {
    using large::Kind;
    writeFile(folder_ / "wide.png", large::oneColour(Kind::RgbPng, 8000, 6000));
    writeFile(folder_ / "deep.png", large::oneColour(Kind::Png16, 4000, 3000));
    writeFile(folder_ / "progressive.jpg", large::oneColour(Kind::ProgressiveJpeg, 7000, 7000));
    writeFile(folder_ / "interlaced.png", large::oneColour(Kind::InterlacedPng16, 6000, 6000));
    writeFile(folder_ / "frames.gif", large::oneColour(Kind::Gif, 6000, 6000));
    LogCapture log;
    const std::uint64_t decodesBefore = gfx::pictureDecodeCount();
    auto lib = open();
    ASSERT_TRUE(lib);
    EXPECT_EQ(gfx::pictureDecodeCount(), decodesBefore) << "the listing decoded a picture";
    EXPECT_EQ(lib->fetchAllAssets().count(), 2u);
    const std::string text = log.text();
    for (const char* refused : {"progressive.jpg", "interlaced.png", "frames.gif"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(asset(*lib, refused));
        std::size_t lines = 0;
        for (std::size_t at = text.find(refused); at != std::string::npos; at = text.find(refused, at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << text;
        const auto at = text.find(std::string(refused) + ": ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_NE(text.substr(at, text.find('\n', at) - at).find("pixels needs"), std::string::npos) << text;
    }
    EXPECT_NE(text.find("past the limit of 256 MiB a decode"), std::string::npos) << text;
    expectShownAndSentScaled(*lib, asset(*lib, "wide.png"));
    expectShownAndSentScaled(*lib, asset(*lib, "deep.png"));
}

// A phone's 8000 x 6000 photo already in the folder shows and goes out scaled.
// The original's size is the file's: a 12-megapixel photo with a gigabyte after its picture (as
// a motion photo has) answers its length from the file's entry, nothing of it read.
TEST_F(LargeAndHostilePhotosTest, TheDataLengthIsTheFilesSize) {
    writeFile(folder_ / "motion.jpg", large::oneColourJpeg(4000, 3000));
    const auto size = fs::file_size(folder_ / "motion.jpg") + (std::uintmax_t{1} << 30);
    fs::resize_file(folder_ / "motion.jpg", size);  // sparse: no gigabyte is written
    auto lib = open();
    ASSERT_TRUE(lib);
    auto photo = asset(*lib, "motion.jpg");
    ASSERT_TRUE(photo);
    std::optional<fnd::Result<std::uint64_t>> length;
    lib->requestImageDataLength(photo, [&](fnd::Result<std::uint64_t> l) { length = std::move(l); });
    ASSERT_TRUE(runUntil([&] { return length.has_value(); }));
    ASSERT_TRUE(length->ok()) << length->error().message;
    EXPECT_EQ(**length, size);
}

TEST_F(LargeAndHostilePhotosTest, A48MegapixelPhotoInTheFolderShowsAndGoesOutScaled) {
    writeFile(folder_ / "IMG_0001.jpg", large::oneColourJpeg(8000, 6000));
    auto lib = open();
    ASSERT_TRUE(lib);
    auto photo = asset(*lib, "IMG_0001.jpg");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->pixelWidth, 8000);
    expectShownAndSentScaled(*lib, photo);
}

// A camera shot of 8000 x 6000, the way the picker saves one (taken, encoded at full quality,
// saved as image data), and the same photo's own bytes saved as they are: both are kept, listed
// again on the next run, and show and go out scaled.
TEST_F(LargeAndHostilePhotosTest, An8000By6000CameraShotIsKeptAndShowsAndGoesOutScaled) {
    const std::string big = large::oneColourJpeg(8000, 6000);
    const auto shotFile = env().home() / "shot.jpg";
    writeFile(shotFile, big);
    auto lib = open();
    ASSERT_TRUE(lib);

    std::optional<std::optional<media::CapturedPhoto>> shot;
    media::FileCamera::create(shotFile)->takePhoto(
        [&](std::optional<media::CapturedPhoto> p) { shot = std::move(p); });
    ASSERT_TRUE(runUntil([&] { return shot.has_value(); }));
    ASSERT_TRUE(shot->has_value()) << "the shot was cancelled";
    auto jpeg = (*shot)->originalImage->jpegData(1.0);
    ASSERT_TRUE(jpeg.ok());
    auto taken = save(*lib, std::move(*jpeg));
    ASSERT_TRUE(taken.ok()) << taken.error().message;

    auto kept = save(*lib, std::vector<std::uint8_t>(big.begin(), big.end()));
    ASSERT_TRUE(kept.ok()) << kept.error().message;
    auto photo = lib->fetchAssetsWithLocalIdentifiers({*kept}).firstObject();
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->pixelWidth, 8000);
    auto data = imageData(*lib, photo);
    ASSERT_TRUE(data.ok()) << data.error().message;
    EXPECT_EQ(std::string(data->bytes.begin(), data->bytes.end()), big) << "kept as its own bytes";

    auto again = open();
    ASSERT_TRUE(again);
    for (const auto& id : {*taken, *kept}) {
        SCOPED_TRACE(id);
        expectShownAndSentScaled(*again, again->fetchAssetsWithLocalIdentifiers({id}).firstObject());
    }
}

}  // namespace

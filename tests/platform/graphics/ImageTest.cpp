#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../../HostilePictures.h"
#include "../../LargePictures.h"
#include "graphics/Image.h"
#include "testing/TestEnvironment.h"

namespace {

using gfx::Image;
using gfx::ImagePtr;

class ImageTest : public harness::TestEnvironment {};

// A photo-like test picture: a gradient, so scaling and encoding have detail to work on.
ImagePtr gradient(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = static_cast<std::uint8_t>(y * 255 / h);
            p[2] = 128;
            p[3] = 255;
        }
    }
    return Image::fromRgba(w, h, px).value();
}

TEST_F(ImageTest, ScaledToWidth600AndEncodedAsJpegDecodesToTheRightSize) {
    ImagePtr photo = gradient(1600, 1200);
    auto scaled = photo->scaledToWidth(600);
    ASSERT_TRUE(scaled.ok()) << scaled.error().message;
    auto jpeg = (*scaled)->jpegData(0.9);
    ASSERT_TRUE(jpeg.ok());
    auto back = Image::decode(*jpeg);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ((*back)->pixelWidth(), 600);
    EXPECT_EQ((*back)->pixelHeight(), 450);
    // Quality matters: a lower quality gives a smaller file.
    EXPECT_LT((*scaled)->jpegData(0.3)->size(), jpeg->size());
    // Shrink-on-load gives the same size straight from the data.
    auto direct = Image::decodeScaledToWidth(*jpeg, 300);
    ASSERT_TRUE(direct.ok());
    EXPECT_EQ((*direct)->pixelWidth(), 300);
    EXPECT_EQ((*direct)->pixelHeight(), 225);
}

TEST_F(ImageTest, BrokenDataIsAnErrorValue) {
    auto png = gradient(64, 48)->pngData();
    ASSERT_TRUE(png.ok());
    std::vector<std::uint8_t> truncated(png->begin(),
                                        png->begin() + static_cast<std::ptrdiff_t>(png->size() / 2));
    std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    for (const auto& data : {truncated, garbage, std::vector<std::uint8_t>{}}) {
        auto r = Image::decode(data);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().domain, "gfx.image");
        EXPECT_FALSE(r.error().message.empty());
    }
    EXPECT_FALSE(Image::fromFile(env().home() / "missing.jpg").ok());
    EXPECT_FALSE(Image::decodeScaledToWidth(garbage, 100).ok());
}

std::span<const std::uint8_t> bytesOf(const std::string& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    return path;
}

// Every way in to the loader, from data and from a file of the same bytes named .jpg.
std::vector<std::pair<const char*, fnd::Result<ImagePtr>>> loadEveryWay(const std::string& data,
                                                                        const std::filesystem::path& file) {
    writeFile(file, data);
    std::vector<std::pair<const char*, fnd::Result<ImagePtr>>> out;
    out.emplace_back("decode", Image::decode(bytesOf(data)));
    out.emplace_back("decodeWithinLimit", Image::decodeWithinLimit(bytesOf(data)));
    out.emplace_back("decodeScaledToWidth", Image::decodeScaledToWidth(bytesOf(data), 100));
    out.emplace_back("fromFile", Image::fromFile(file));
    out.emplace_back("fromFileWithinLimit", Image::fromFileWithinLimit(file));
    out.emplace_back("fromFileScaledToWidth", Image::fromFileScaledToWidth(file, 100));
    return out;
}

// Refused before a pixel is decoded, from data and from files alike: a header past the pixel
// limits (a PNG past the streamed limit is not even loaded scaled), and any format but those a
// server sends (an SVG claiming 30000 x 30000 once took the process to 4 GB). A PNG just past
// the whole limit is refused whole; scaled, it is streamed (and this one, whose rows are not
// there, fails as broken).
TEST_F(ImageTest, HostilePicturesAreRefusedFromTheirHeaders) {
    const struct {
        const char* name;
        std::string data;
        const char* reason;
    } cases[] = {
        {"a PNG claiming 30000 x 30000", hostile::pngClaiming(30000, 30000), "past the limit"},
        {"an SVG claiming 30000 x 30000", hostile::svgClaiming(30000), "not a JPEG, PNG, GIF or WebP"},
        {"a small SVG", hostile::svgClaiming(10), "not a JPEG, PNG, GIF or WebP"},
        {"a one-pixel TIFF", hostile::tinyTiff(), "not a JPEG, PNG, GIF or WebP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t decodesBefore = gfx::pictureDecodeCount();
        for (const auto& [way, r] : loadEveryWay(c.data, env().home() / "photo.jpg")) {
            SCOPED_TRACE(way);
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().code, 1);
            EXPECT_NE(r.error().message.find(c.reason), std::string::npos) << r.error().message;
        }
        EXPECT_EQ(gfx::pictureDecodeCount(), decodesBefore) << "refused only after a decode began";
        const auto format = gfx::checkPictureFile(env().home() / "photo.jpg");
        EXPECT_EQ(format.ok(), c.reason == std::string("past the limit")) << "the format alone";
    }
    for (const auto& [way, r] : loadEveryWay(hostile::pngClaiming(40000, 1001), env().home() / "wide.jpg")) {
        SCOPED_TRACE(way);
        ASSERT_FALSE(r.ok());
        const bool scaled = std::string_view(way).ends_with("ScaledToWidth");
        EXPECT_EQ(r.error().message.find("40000 x 1001 pixels is past the limit") != std::string::npos,
                  !scaled)
            << r.error().message;
    }
    // A one-pixel PNG of the same making loads every way, and each load is a decode.
    const std::uint64_t decodesBefore = gfx::pictureDecodeCount();
    for (const auto& [way, r] : loadEveryWay(hostile::pngClaiming(1, 1), env().home() / "one.png")) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ((*r)->pixelWidth(), std::string_view(way).ends_with("ScaledToWidth") ? 100 : 1);
    }
    EXPECT_EQ(gfx::pictureDecodeCount(), decodesBefore + 6);
    // Only a regular file is read: a FIFO is refused without waiting for a writer.
    const auto fifo = env().home() / "fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& r : {Image::fromFile(fifo), Image::fromFileScaledToWidth(fifo, 100)}) {
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find("not a regular file"), std::string::npos) << r.error().message;
    }
}

// A photo past the limit, as phones take them (8000 x 6000, 48 megapixels): never decoded
// whole, yet shown and sent scaled through shrink-on-load, from its file and from its data,
// upright; a camera's shot of it is taken at the least shrink within the limit.
TEST_F(ImageTest, AJpegPastTheLimitShowsScaledAndIsTakenShrunk) {
    const std::string big = large::oneColourJpeg(8000, 6000);
    const std::string turned = large::oneColourJpeg(8000, 6000, 6);  // shown 6000 x 8000
    ASSERT_FALSE(big.empty());
    const auto file = writeFile(env().home() / "big.jpg", big);
    const auto turnedFile = writeFile(env().home() / "turned.jpg", turned);

    for (const int width : {150, 600, 1500}) {
        SCOPED_TRACE(width);
        for (const auto& r :
             {Image::fromFileScaledToWidth(file, width), Image::decodeScaledToWidth(bytesOf(big), width)}) {
            ASSERT_TRUE(r.ok()) << r.error().message;
            EXPECT_EQ((*r)->pixelWidth(), width);
            EXPECT_EQ((*r)->pixelHeight(), std::lround(width * 0.75));
        }
        for (const auto& r : {Image::fromFileScaledToWidth(turnedFile, width),
                              Image::decodeScaledToWidth(bytesOf(turned), width)}) {
            ASSERT_TRUE(r.ok()) << r.error().message;
            EXPECT_EQ((*r)->size(), (gfx::Size{double(width), width * 4 / 3.0}));
        }
    }
    // Asked at its full width it would be past the limit once scaled, too.
    EXPECT_FALSE(Image::fromFileScaledToWidth(file, 8000).ok());

    const std::uint64_t decodesBefore = gfx::pictureDecodeCount();
    for (const auto& r : {Image::fromFile(file), Image::decode(bytesOf(big))}) {
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().message.find("8000 x 6000 pixels is past the limit"), std::string::npos)
            << r.error().message;
    }
    EXPECT_EQ(gfx::pictureDecodeCount(), decodesBefore);
    for (const auto& r : {Image::fromFileWithinLimit(file), Image::decodeWithinLimit(bytesOf(big))}) {
        ASSERT_TRUE(r.ok()) << r.error().message;
        EXPECT_EQ((*r)->pixelWidth(), 4000);
        EXPECT_EQ((*r)->pixelHeight(), 3000);
    }
    auto shot = Image::fromFileWithinLimit(turnedFile);
    ASSERT_TRUE(shot.ok()) << shot.error().message;
    EXPECT_EQ((*shot)->size(), (gfx::Size{3000, 4000}));
}

TEST_F(ImageTest, CropGreyBlurAndFilledKeepTheirShapes) {
    ImagePtr photo = gradient(300, 200);
    auto square = photo->squareCropped();
    ASSERT_TRUE(square.ok());
    EXPECT_EQ((*square)->pixelWidth(), 200);
    EXPECT_EQ((*square)->pixelHeight(), 200);
    auto grey = photo->grey();
    ASSERT_TRUE(grey.ok());
    auto px = (*grey)->rgbaPixels().value();
    std::size_t mid = (100 * 300 + 150) * 4;
    EXPECT_EQ(px[mid], px[mid + 1]);
    EXPECT_EQ(px[mid + 1], px[mid + 2]);
    auto dark = photo->darkBlurred();
    ASSERT_TRUE(dark.ok());
    auto before = photo->rgbaPixels().value(), after = (*dark)->rgbaPixels().value();
    EXPECT_LT(after[mid + 2], before[mid + 2]);  // darker

    ImagePtr white = Image::filled(gfx::Color::white(), {10, 4}, 2);
    EXPECT_EQ(white->pixelWidth(), 20);
    EXPECT_EQ(white->size(), (gfx::Size{10, 4}));
    auto resizable = white->resizable({1, 2, 1, 2});
    EXPECT_TRUE(resizable->isResizable());
    EXPECT_FALSE(white->isResizable());
    EXPECT_EQ(resizable->size(), white->size());
}

TEST_F(ImageTest, NamedImagesComeFromTheFolderAtTheirScale) {
    auto folder = env().home() / "Resources";
    std::filesystem::create_directories(folder);
    auto png = gradient(44, 40)->pngData().value();
    std::ofstream(folder / "backArrow@2x.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(folder / "broken.png") << "not a png";
    gfx::ImageBundle::setResourceFolder(folder);
    ImagePtr arrow = Image::named("backArrow");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->scale(), 2);
    EXPECT_EQ(arrow->size(), (gfx::Size{22, 20}));
    EXPECT_EQ(arrow->name(), "backArrow");
    EXPECT_EQ(Image::named("backArrow"), arrow);  // cached
    EXPECT_FALSE(Image::named("nothing"));
    EXPECT_FALSE(Image::named("broken"));
    EXPECT_FALSE(Image::named("../Resources/backArrow@2x"));
    // A whole file name is that file, at the scale in its name.
    std::filesystem::copy_file(folder / "backArrow@2x.png", folder / "LaunchImage-800-667h@2x.png");
    ImagePtr launch = Image::named("LaunchImage-800-667h@2x.png");
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->scale(), 2);
    EXPECT_EQ(launch->size(), (gfx::Size{22, 20}));
    EXPECT_FALSE(Image::named("LaunchImage-700@2x.png"));
}

}  // namespace

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "../../HostilePictures.h"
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

// Refused before a pixel is decoded: a header past the pixel limit, any format but those a
// server sends (an SVG claiming 30000 x 30000 once took the process to 4 GB).
TEST_F(ImageTest, HostilePicturesAreRefusedFromTheirHeaders) {
    const struct {
        const char* name;
        std::string data;
        const char* reason;
    } cases[] = {
        {"a PNG claiming 30000 x 30000", hostile::pngClaiming(30000, 30000), "past the limit"},
        {"a PNG one row past the limit", hostile::pngClaiming(40000, 1001), "past the limit"},
        {"an SVG claiming 30000 x 30000", hostile::svgClaiming(30000), "not a JPEG, PNG, GIF or WebP"},
        {"a small SVG", hostile::svgClaiming(10), "not a JPEG, PNG, GIF or WebP"},
        {"a one-pixel TIFF", hostile::tinyTiff(), "not a JPEG, PNG, GIF or WebP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.data.size(), 400u);
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.data.data()),
                                                  c.data.size());
        for (const auto& r : {Image::decode(bytes), Image::decodeScaledToWidth(bytes, 100)}) {
            ASSERT_FALSE(r.ok());
            EXPECT_NE(r.error().message.find(c.reason), std::string::npos) << r.error().message;
        }
    }
    // A one-pixel PNG of the same making decodes.
    const std::string one = hostile::pngClaiming(1, 1);
    auto small = Image::decode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(one.data()), one.size()));
    ASSERT_TRUE(small.ok()) << small.error().message;
    EXPECT_EQ((*small)->pixelWidth(), 1);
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

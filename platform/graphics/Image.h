// Immutable images, always held as std::shared_ptr<const Image>: named bundle
// images (size and scale), resizable images with cap insets, one-colour images,
// decoding JPEG/PNG/GIF and the operations the app runs on photos (scale,
// square crop, grey, dark blur, JPEG/PNG encode, upright orientation), all
// through libvips. Any thread; derived images share nothing mutable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Result.h"
#include "graphics/Color.h"
#include "graphics/Geometry.h"

namespace gfx {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

// EXIF orientation values.
enum class ImageOrientation {
    Up = 1,
    UpMirrored = 2,
    Down = 3,
    DownMirrored = 4,
    LeftMirrored = 5,
    Right = 6,
    RightMirrored = 7,
    Left = 8
};
enum class ResizingMode { Tile, Stretch };

// The most pixels a picture decoded from data may have: 40 megapixels, 160 MB once decoded
// (a 12-megapixel photo is well within it). Past it decode() refuses the picture from its
// header alone.
inline constexpr std::uint64_t kMaxDecodedPixels = 40'000'000;

class Image {
public:
    // A bundle image by name (see ImageBundle), or null when there is none.
    static ImagePtr named(std::string_view name);
    static ImagePtr filled(Color color, Size size, double scale = 1);
    // Decodes the first frame of JPEG, PNG, GIF or WebP data; broken or truncated data, any
    // other format, and a picture whose header claims more than kMaxDecodedPixels are an error
    // value ("gfx.image", 1), the last two before any pixel is decoded.
    [[nodiscard]] static fnd::Result<ImagePtr> decode(std::span<const std::uint8_t> data, double scale = 1);
    [[nodiscard]] static fnd::Result<ImagePtr> fromFile(const std::filesystem::path& path, double scale = 1);
    // Decodes straight to an upright image `pixelWidth` wide (shrink-on-load:
    // a 12-megapixel photo is never decoded at full size); the same formats and limit as decode().
    [[nodiscard]] static fnd::Result<ImagePtr> decodeScaledToWidth(std::span<const std::uint8_t> data,
                                                                   int pixelWidth);
    [[nodiscard]] static fnd::Result<ImagePtr> fromFileScaledToWidth(const std::filesystem::path& path,
                                                                     int pixelWidth);
    // RGBA, 8 bits a channel, rows top to bottom (not premultiplied).
    [[nodiscard]] static fnd::Result<ImagePtr> fromRgba(int width, int height,
                                                        std::span<const std::uint8_t> rgba, double scale = 1);

    // In points, as shown: pixels / scale, width and height swapped for the
    // orientations that turn the picture a quarter.
    Size size() const;
    double scale() const { return scale_; }
    // As stored (before orientation).
    int pixelWidth() const;
    int pixelHeight() const;
    ImageOrientation orientation() const { return orientation_; }
    bool hasAlpha() const;
    const std::string& name() const { return name_; }  // bundle name, else ""

    bool isResizable() const { return resizable_; }
    const EdgeInsets& capInsets() const { return capInsets_; }
    ResizingMode resizingMode() const { return resizingMode_; }
    // The same pixels drawn with fixed caps (in points) and a stretched or tiled middle.
    ImagePtr resizable(EdgeInsets capInsets, ResizingMode mode = ResizingMode::Stretch) const;

    // Every operation below works on the upright picture and gives an upright image.
    [[nodiscard]] fnd::Result<ImagePtr> uprighted() const;
    [[nodiscard]] fnd::Result<ImagePtr> scaledToWidth(int pixelWidth) const;  // keeps the aspect ratio
    [[nodiscard]] fnd::Result<ImagePtr> scaledToPixelSize(int width, int height) const;
    [[nodiscard]] fnd::Result<ImagePtr> squareCropped() const;  // the centred square of the short side
    [[nodiscard]] fnd::Result<ImagePtr> cropped(const Rect& pixelRect) const;
    [[nodiscard]] fnd::Result<ImagePtr> grey() const;  // the "noir" look: luminance only
    // A strong blur darkened by a grey veil, the dark blur effect behind sheets.
    [[nodiscard]] fnd::Result<ImagePtr> darkBlurred(double radius = 20) const;
    // `quality` in 0..1. Transparent pixels become black, as the platform's encoder does.
    [[nodiscard]] fnd::Result<std::vector<std::uint8_t>> jpegData(double quality) const;
    [[nodiscard]] fnd::Result<std::vector<std::uint8_t>> pngData() const;
    [[nodiscard]] fnd::Result<std::vector<std::uint8_t>> rgbaPixels() const;  // upright

    struct Pixels;  // libvips image, defined in the .cpp
    struct PrivateTag {};
    Image(PrivateTag, std::shared_ptr<const Pixels> pixels, double scale, ImageOrientation orientation);

private:
    friend class ImageBundle;
    std::shared_ptr<const Pixels> pixels_;
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    std::string name_;
    bool resizable_ = false;
    EdgeInsets capInsets_;
    ResizingMode resizingMode_ = ResizingMode::Stretch;
};

// The format of encoded image data by its first bytes: "public.jpeg", "public.png",
// "com.compuserve.gif", or "" for anything else.
[[nodiscard]] std::string imageDataFormat(std::span<const std::uint8_t> data);

// Starts the image library once for the whole process (decoding, scaling and
// the photo library all run on it). Safe to call from any thread, any number of times.
void startImageLibrary();

// Where named images come from: a resource folder holding "name.png",
// "name@2x.png", "name@3x.png" or ".jpg" (the scale nearest the preferred one
// wins), and images registered in code. Loaded images are cached. Thread-safe.
class ImageBundle {
public:
    static void setResourceFolder(std::filesystem::path folder);
    static void setPreferredScale(double scale);
    static void registerImage(std::string name, ImagePtr image);
    static ImagePtr imageNamed(std::string_view name);
    static void resetForTesting();
};

}  // namespace gfx

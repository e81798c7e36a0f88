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
#include <utility>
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

// The most pixels a picture is decoded at: 40 megapixels, 160 MB once decoded (a 12-megapixel
// photo is well within it). Past it a picture is refused from its header alone, or decoded with
// shrink-on-load where it is shown or sent scaled.
inline constexpr std::uint64_t kMaxDecodedPixels = 40'000'000;
// The most pixels a scaled decode streams through on its way to its (smaller) result: a PNG,
// GIF or WebP of up to 500 megapixels, a JPEG of that many after its shrink-on-load. What any
// decode holds on the way is bounded besides, by kDecodePeakBytes (graphics/DecodeBudget.h).
inline constexpr std::uint64_t kMaxStreamedPixels = 500'000'000;

class Image {
public:
    // A bundle image by name (see ImageBundle), or null when there is none.
    static ImagePtr named(std::string_view name);
    static ImagePtr filled(Color color, Size size, double scale = 1);
    // Pictures from data and from files go through one checked loader. Only JPEG, PNG, GIF and
    // WebP are taken, told by the loader the image library picks for the first bytes (an SVG or
    // a TIFF is refused whatever its name); the size is read from the header, before any pixel is
    // decoded. Refusals, broken pictures, data cut off before its end and anything but a regular
    // file are an error value ("gfx.image", 1); a non-positive width ("gfx.image", 2); no room in
    // the decode budget ("gfx.image", 3), or a file that cannot be opened now (too few
    // descriptors, no memory: fnd::isPassingOpenError) ("gfx.image", 4): the picture may be sound.
    //
    // Every decode counts what it will hold from the header (a multi-scan JPEG's coefficients at
    // full size, an interlaced PNG whole at its bit depth, a GIF's frames, a WebP's canvas and,
    // when it is lossless, its whole picture), is refused when that is past kDecodePeakBytes
    // ("... past the limit of 256 MiB a decode"), and reserves it while it runs: off the main
    // thread from DecodeBudget::shared(), waiting in line for room; on the main thread from the
    // main thread's own reserve, which has room for any decode within the peak.
    //
    // The first frame, decoded whole: a picture past kMaxDecodedPixels is refused.
    [[nodiscard]] static fnd::Result<ImagePtr> decode(std::span<const std::uint8_t> data, double scale = 1);
    [[nodiscard]] static fnd::Result<ImagePtr> fromFile(const std::filesystem::path& path, double scale = 1);
    // As decode(), but a JPEG past the limit comes at the least shrink-on-load (a half, a quarter or
    // an eighth a side) that brings it within: a camera's 48-megapixel shot is taken at 12.
    [[nodiscard]] static fnd::Result<ImagePtr> decodeWithinLimit(std::span<const std::uint8_t> data);
    [[nodiscard]] static fnd::Result<ImagePtr> fromFileWithinLimit(const std::filesystem::path& path);
    // Upright and `pixelWidth` wide, with shrink-on-load: a JPEG is decoded at the half, quarter
    // or eighth of its size that the width allows (a 48-megapixel photo shown 600 wide decodes
    // 3 megapixels), and at a larger shrink if that is still past the limit. Refused when the
    // pixels decoded on the way or the result would be past the limit (a PNG of 30000 x 30000,
    // which has no shrink-on-load).
    [[nodiscard]] static fnd::Result<ImagePtr> decodeScaledToWidth(std::span<const std::uint8_t> data,
                                                                   int pixelWidth);
    [[nodiscard]] static fnd::Result<ImagePtr> fromFileScaledToWidth(const std::filesystem::path& path,
                                                                     int pixelWidth);
    // Upright, fitting in a square of `side` pixels, never enlarged, decoded as the scaled forms
    // above are (a contact's photo for an avatar).
    [[nodiscard]] static fnd::Result<ImagePtr> decodeScaledToFit(std::span<const std::uint8_t> data,
                                                                 int side);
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

// Whether a file is a picture of a format the loader takes (told from its first bytes, nothing
// decoded): the loader's error value for anything else.
[[nodiscard]] fnd::Status checkPictureFile(const std::filesystem::path& path);

// A picture file's header through the checked loader, with one open of the file: its format
// ("public.jpeg", "public.png", "com.compuserve.gif", "org.webmproject.webp"), its size as
// stored (a GIF's first frame), its orientation and the metadata `fields` as the image library
// shows them ("" when absent). An error for what the loader refuses, and for a picture whose
// scaled decode at `scaledWidth` (or its own width, if less) is past the loader's limits: what
// this answers can be shown and sent scaled. The codes are the loader's (Image::fromFile): a file
// that cannot be opened now is ("gfx.image", 4), not a broken picture.
struct PictureFileHeader {
    std::string uti;
    int pixelWidth = 0;
    int pixelHeight = 0;
    ImageOrientation orientation = ImageOrientation::Up;
    std::vector<std::pair<std::string, std::string>> fields;
};
[[nodiscard]] fnd::Result<PictureFileHeader> readPictureFileHeader(const std::filesystem::path& path,
                                                                   int scaledWidth,
                                                                   std::span<const std::string> fields = {});

// What the decode of `data` would hold, counted from its header, scaled to `pixelWidth` (0 or
// less: whole, at the least shrink within the pixel limit), or why it would be refused.
[[nodiscard]] fnd::Result<std::uint64_t> pictureDecodeCost(std::span<const std::uint8_t> data,
                                                           int pixelWidth);

// How many pictures the loader has begun to decode in this process (whole or scaled; reading a
// header does not count): tests tell a refusal from the header from one after a decode.
[[nodiscard]] std::uint64_t pictureDecodeCount();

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

#include "graphics/Image.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips8>
// Declared without the glib types it uses: after vips8.
#include <vips/vector.h>

#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "graphics/DecodeBudget.h"
#include "graphics/detail/GeneratedCodeGuard.h"
#include "graphics/detail/LeakSuppressions.h"
#include "log/Log.h"

namespace gfx {

struct Image::Pixels {
    vips::VImage image;  // decoded, in memory
};

namespace {

using vips::VImage;
using vips::VOption;
using vips::VSource;

fnd::Error vipsError(std::string_view what, const vips::VError& e) {
    std::string msg = e.what();
    while (!msg.empty() && msg.back() == '\n') msg.pop_back();
    vips_error_clear();
    return fnd::makeError("gfx.image", 1, std::string(what) + ": " + msg);
}

ImagePtr wrap(VImage image, double scale, ImageOrientation o = ImageOrientation::Up) {
    auto px = std::make_shared<Image::Pixels>(Image::Pixels{std::move(image)});
    return std::make_shared<const Image>(Image::PrivateTag{}, std::move(px), scale, o);
}

ImageOrientation orientationOf(const VImage& img) {
    if (img.get_typeof(VIPS_META_ORIENTATION) == 0) return ImageOrientation::Up;
    int o = img.get_int(VIPS_META_ORIENTATION);
    return (o >= 1 && o <= 8) ? static_cast<ImageOrientation>(o) : ImageOrientation::Up;
}

// 8-bit sRGB with 3 or 4 bands: what encoders and the renderer expect.
VImage normalised(VImage img) {
    if (img.interpretation() != VIPS_INTERPRETATION_sRGB && img.interpretation() != VIPS_INTERPRETATION_B_W) {
        img = img.colourspace(VIPS_INTERPRETATION_sRGB);
    }
    if (img.bands() <= 2) {  // grey (+ alpha) becomes RGB (+ alpha)
        VImage grey = img.extract_band(0);
        VImage rgb = grey.bandjoin(grey).bandjoin(grey);
        if (img.bands() == 2) rgb = rgb.bandjoin(img.extract_band(1));
        img = rgb.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    }
    if (img.format() != VIPS_FORMAT_UCHAR) img = img.cast(VIPS_FORMAT_UCHAR);
    return img;
}

std::atomic<std::uint64_t> gPictureDecodes{0};

fnd::Result<ImagePtr> decodeImage(VImage loaded, double scale, std::string_view what) {
    gPictureDecodes.fetch_add(1, std::memory_order_relaxed);
    try {
        ImageOrientation o = orientationOf(loaded);
        // write() reports a decoder failure in any tile; copy_memory() only warns.
        VImage img = VImage::new_memory();
        normalised(loaded).write(img);
        img.remove(VIPS_META_ORIENTATION);
        return wrap(std::move(img), scale > 0 ? scale : 1, o);
    } catch (const vips::VError& e) {
        return vipsError(what, e);
    }
}

fnd::Error refused(std::string_view what, std::string_view reason) {
    return fnd::makeError("gfx.image", 1, std::string(what) + ": " + std::string(reason));
}

// libvips decodes a cut-off PNG or JPEG with a warning and grey rows; a photo
// whose upload or download stopped half-way must be refused instead.
std::optional<fnd::Error> truncation(std::span<const std::uint8_t> d) {
    auto tailHas = [&](std::initializer_list<std::uint8_t> marker, std::size_t window) {
        std::size_t from = d.size() > window ? d.size() - window : 0;
        auto it =
            std::search(d.begin() + static_cast<std::ptrdiff_t>(from), d.end(), marker.begin(), marker.end());
        return it != d.end();
    };
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
    if (d.size() >= 4 && std::equal(kPng, kPng + 4, d.begin()) && !tailHas({'I', 'E', 'N', 'D'}, 64)) {
        return refused("decoding image", "PNG data is truncated");
    }
    if (d.size() >= 2 && d[0] == 0xFF && d[1] == 0xD8 && !tailHas({0xFF, 0xD9}, 4096)) {
        return refused("decoding image", "JPEG data is truncated");
    }
    return std::nullopt;
}

// --- the checked loader -------------------------------------------------------
//
// Every picture from a file or from data goes through the same steps: the format is told by
// the loader the image library picks for the first bytes and must be one a server of ours sends
// (never an SVG, PDF, TIFF or what else the library could read, each with its own risks); the
// size, and what the decoder will hold, are read from the header before a pixel is decoded (a
// few hundred bytes may claim a picture of gigabytes); the decode's cost is reserved from the
// process's decode budget; then only that format's own loader decodes it, whole within
// kMaxDecodedPixels, or scaled: shrunk on load where the format allows it and streamed row by
// row, shrunk again on the way, so that what is held stays within kDecodePeakBytes.

enum class PictureFormat { Jpeg, Png, Gif, WebP };

// A picture's bytes: data in memory, or a file opened once (a FIFO or a device is not waited
// on) and read through its descriptor, so the file checked is the file decoded.
class PictureSource {
public:
    static fnd::Result<PictureSource> ofData(std::span<const std::uint8_t> data) {
        if (data.empty()) return fnd::makeError("gfx.image", 1, "image data is empty");
        if (auto e = truncation(data)) return *e;
        PictureSource source("decoding image");
        source.data_ = data;
        source.size_ = data.size();
        return source;
    }

    static fnd::Result<PictureSource> ofFile(const std::filesystem::path& path) {
        PictureSource source("reading " + path.string());
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            const int error = errno;
            // Too few descriptors or no memory now says nothing of the picture.
            if (fnd::isPassingOpenError(error)) {
                return fnd::makeError("gfx.image", 4,
                                      source.what_ + ": cannot be opened now: " + std::strerror(error));
            }
            return refused(source.what_, std::strerror(error));
        }
        source.fd_ = std::shared_ptr<const int>(new int(fd), [](const int* p) {
            ::close(*p);
            delete p;
        });
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return refused(source.what_, "not a regular file");
        if (st.st_size == 0) return refused(source.what_, "the file is empty");
        source.size_ = static_cast<std::uint64_t>(st.st_size);
        return source;
    }

    const std::string& what() const { return what_; }
    std::uint64_t size() const { return size_; }

    // Reads from the first byte. One source at a time reads a file: those of one descriptor
    // share its offset.
    VSource open() const {
        if (!fd_) return VSource::new_from_memory(data_.data(), data_.size());
        ::lseek(*fd_, 0, SEEK_SET);
        return VSource::new_from_descriptor(*fd_);
    }

    // `n` bytes at `offset`, or false when they are not all there.
    bool readAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) const {
        if (offset + n > size_) return false;
        if (!fd_) {
            std::memcpy(out, data_.data() + offset, n);
            return true;
        }
        std::size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(*fd_, out + done, n - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    explicit PictureSource(std::string what) : what_(std::move(what)) {}
    std::string what_;
    std::span<const std::uint8_t> data_;
    std::shared_ptr<const int> fd_;
    std::uint64_t size_ = 0;
};

fnd::Result<PictureFormat> formatOf(const PictureSource& source) {
    VSource bytes = source.open();
    const char* loader = vips_foreign_find_load_source(bytes.get_source());
    if (!loader) {
        vips_error_clear();
        return refused(source.what(), "not an image");
    }
    const GType type = g_type_from_name(loader);
    const char* found = type ? vips_nickname_find(type) : nullptr;
    const std::string_view nickname = found ? found : "";
    static constexpr std::pair<std::string_view, PictureFormat> kAccepted[] = {
        {"jpegload_source", PictureFormat::Jpeg},
        {"pngload_source", PictureFormat::Png},
        {"gifload_source", PictureFormat::Gif},
        {"webpload_source", PictureFormat::WebP}};
    for (const auto& [name, format] : kAccepted) {
        if (nickname == name) return format;
    }
    return refused(source.what(), std::string("not a JPEG, PNG, GIF or WebP picture (") + loader + ")");
}

// Opens lazily, for one pass from top to bottom: the header is read, no pixel is decoded until
// the image is written. `shrink` is a JPEG's shrink-on-load (2, 4 or 8) or a WebP's (any whole
// number); the other formats have none.
VImage load(const PictureSource& source, PictureFormat format, int shrink) {
    VOption* options =
        VImage::option()->set("fail_on", VIPS_FAIL_ON_ERROR)->set("access", VIPS_ACCESS_SEQUENTIAL);
    switch (format) {
        case PictureFormat::Jpeg:
            if (shrink > 1) options->set("shrink", shrink);
            return VImage::jpegload_source(source.open(), options);
        case PictureFormat::Png:
            return VImage::pngload_source(source.open(), options);
        case PictureFormat::Gif:
            return VImage::gifload_source(source.open(), options);
        case PictureFormat::WebP:
            if (shrink > 1) options->set("scale", 1.0 / shrink);
            return VImage::webpload_source(source.open(), options);
    }
    return VImage::pngload_source(source.open(), options);
}

// What libjpeg holds for a file of several scans (progressive, or one scan per component): the
// coefficients of every component at full size, whatever the shrink-on-load (16 bits each, the
// blocks rounded up to whole MCUs). Read from the frame and first scan headers; `known` is false
// when the markers cannot be walked.
struct JpegLayout {
    bool known = false;
    bool multiScan = false;
    std::uint64_t coefficientBytes = 0;
};

JpegLayout jpegLayout(const PictureSource& source) {
    struct Component {
        int h, v;
    };
    std::vector<Component> components;
    int width = 0, height = 0;
    bool progressive = false;
    std::uint64_t at = 2;  // after SOI
    std::uint8_t b[4];
    for (int markers = 0; markers < 4096; ++markers) {
        if (!source.readAt(at, b, 2) || b[0] != 0xFF) return {};
        const unsigned marker = b[1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9) return {};
        if (!source.readAt(at + 2, b, 2)) return {};
        const unsigned length = (unsigned{b[0]} << 8) | b[1];
        if (length < 2) return {};
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            std::uint8_t f[6 + 3 * 255];
            if (length < 8 || length > sizeof f + 2 || !source.readAt(at + 4, f, length - 2)) return {};
            height = (f[1] << 8) | f[2];
            width = (f[3] << 8) | f[4];
            const int count = f[5];
            if (6u + 3u * count > length - 2) return {};
            components.clear();
            for (int c = 0; c < count; ++c) {
                const int h = f[7 + 3 * c] >> 4, v = f[7 + 3 * c] & 0x0F;
                if (h < 1 || v < 1) return {};
                components.push_back({h, v});
            }
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        } else if (marker == 0xDA) {
            std::uint8_t inScan = 0;
            if (components.empty() || width <= 0 || height <= 0 || !source.readAt(at + 4, &inScan, 1))
                return {};
            JpegLayout layout;
            layout.known = true;
            layout.multiScan = progressive || inScan < components.size();
            int hMax = 1, vMax = 1;
            for (const auto& c : components) {
                hMax = std::max(hMax, c.h);
                vMax = std::max(vMax, c.v);
            }
            const auto blocks = [](std::uint64_t size, int factor, int most, int roundTo) {
                const std::uint64_t b = (size * factor + 8u * most - 1) / (8u * most);
                return (b + roundTo - 1) / roundTo * roundTo;
            };
            for (const auto& c : components) {
                layout.coefficientBytes +=
                    blocks(width, c.h, hMax, c.h) * blocks(height, c.v, vMax, c.v) * 64 * 2;
            }
            return layout;
        }
        at += 2 + length;
    }
    return {};
}

// What libwebp holds beside the canvas it decodes to: a lossless picture (a VP8L chunk, alone
// or one frame of an animation) is decoded whole at 4 bytes a pixel, whatever the scale, and an
// alpha plane (ALPH) is kept whole at a byte a pixel, with 4 bytes a pixel more while it is
// unpacked when it is compressed losslessly. Read from the RIFF chunks; `known` is false when
// they cannot be walked.
struct WebPLayout {
    bool known = false;
    std::uint64_t width = 0, height = 0;  // the canvas
    std::uint64_t losslessPixels = 0;     // the largest lossless picture or frame
    std::uint64_t alphaPixels = 0;        // the largest alpha plane
    bool losslessAlpha = false;
};

std::uint32_t littleEndian(const std::uint8_t* b, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[i];
    return v;
}

WebPLayout webpLayout(const PictureSource& source) {
    std::uint8_t b[16];
    if (!source.readAt(0, b, 12) || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WEBP", 4) != 0)
        return {};
    const std::uint64_t end =
        std::min<std::uint64_t>(source.size(), 8 + std::uint64_t{littleEndian(b + 4, 4)});
    WebPLayout layout;
    std::uint64_t frameWidth = 0, frameHeight = 0;  // of the picture the next chunks belong to
    int chunks = 0;
    // The top level, or an animation frame's chunks (`inFrame`), which hold no frames.
    const auto walk = [&](std::uint64_t at, std::uint64_t until, bool inFrame, auto& self) -> bool {
        while (at + 8 <= until) {
            if (++chunks > 4096 || !source.readAt(at, b, 8)) return false;
            const std::uint64_t size = littleEndian(b + 4, 4);
            const std::uint64_t payload = at + 8;
            if (payload + size > until) return false;
            if (std::memcmp(b, "VP8X", 4) == 0) {
                if (inFrame || size < 10 || !source.readAt(payload, b, 10)) return false;
                frameWidth = layout.width = std::uint64_t{littleEndian(b + 4, 3)} + 1;
                frameHeight = layout.height = std::uint64_t{littleEndian(b + 7, 3)} + 1;
            } else if (std::memcmp(b, "VP8L", 4) == 0) {
                if (size < 5 || !source.readAt(payload, b, 5) || b[0] != 0x2F) return false;
                const std::uint32_t bits = littleEndian(b + 1, 4);
                const std::uint64_t w = (bits & 0x3FFF) + 1, h = ((bits >> 14) & 0x3FFF) + 1;
                layout.losslessPixels = std::max(layout.losslessPixels, w * h);
                if (layout.width == 0) layout.width = w, layout.height = h;
            } else if (std::memcmp(b, "VP8 ", 4) == 0) {
                // A key frame: its tag, the start code, then 14 bits of width and of height.
                if (size < 10 || !source.readAt(payload, b, 10) || b[3] != 0x9D || b[4] != 0x01 ||
                    b[5] != 0x2A)
                    return false;
                if (layout.width == 0) {
                    layout.width = littleEndian(b + 6, 2) & 0x3FFF;
                    layout.height = littleEndian(b + 8, 2) & 0x3FFF;
                }
            } else if (std::memcmp(b, "ALPH", 4) == 0) {
                if (size < 1 || !source.readAt(payload, b, 1)) return false;
                layout.alphaPixels = std::max(layout.alphaPixels, frameWidth * frameHeight);
                layout.losslessAlpha = layout.losslessAlpha || (b[0] & 0x03) == 1;
            } else if (std::memcmp(b, "ANMF", 4) == 0) {
                if (inFrame || size < 16 || !source.readAt(payload, b, 16)) return false;
                frameWidth = std::uint64_t{littleEndian(b + 6, 3)} + 1;
                frameHeight = std::uint64_t{littleEndian(b + 9, 3)} + 1;
                if (!self(payload + 16, payload + size, true, self)) return false;
            }
            at = payload + size + (size & 1);
        }
        return true;
    };
    layout.known = walk(12, end, false, walk) && layout.width > 0 && layout.height > 0;
    return layout;
}

struct PictureHeader {
    PictureFormat format = PictureFormat::Jpeg;
    int width = 0;  // as stored; a GIF's first frame
    int height = 0;
    ImageOrientation orientation = ImageOrientation::Up;
    int bands = 3;
    int bytesPerSample = 1;
    bool interlaced = false;  // a PNG the decoder reads whole
    bool animated = false;    // a WebP of several frames, decoded on a canvas of its full size
    std::uint64_t fileBytes = 0;
    JpegLayout jpeg;
    WebPLayout webp;
    VImage image;  // the header, for its metadata
};

int intField(const VImage& image, const char* name, int otherwise) {
    return image.get_typeof(name) != 0 ? image.get_int(name) : otherwise;
}

fnd::Result<PictureHeader> readHeader(const PictureSource& source) {
    auto format = formatOf(source);
    if (!format) return format.error();
    PictureHeader h;
    // The image library makes a WebP's canvas as it reads its header, at the scale asked for: it
    // reads it at a scale that leaves a canvas of a few pixels, and the size comes from the
    // chunks. A WebP whose chunks cannot be walked is refused.
    int headerShrink = 1;
    if (*format == PictureFormat::WebP) {
        h.webp = webpLayout(source);
        if (!h.webp.known) return refused(source.what(), "the WebP's chunks cannot be read");
        headerShrink =
            static_cast<int>(std::max<std::uint64_t>(1, std::min(h.webp.width, h.webp.height) / 8));
    }
    VImage header = load(source, *format, headerShrink);
    h.format = *format;
    h.width = *format == PictureFormat::WebP ? static_cast<int>(h.webp.width) : header.width();
    h.height = *format == PictureFormat::WebP ? static_cast<int>(h.webp.height) : header.height();
    h.orientation = orientationOf(header);
    h.bands = header.bands();
    h.bytesPerSample = static_cast<int>(vips_format_sizeof(header.format()));
    h.interlaced = *format == PictureFormat::Png && intField(header, "interlaced", 0) != 0;
    h.animated = *format == PictureFormat::WebP && intField(header, "n-pages", 1) > 1;
    h.fileBytes = source.size();
    if (*format == PictureFormat::Jpeg) {
        h.jpeg = jpegLayout(source);
        // The library read the header; if our own walk could not, count what it says.
        if (!h.jpeg.known && intField(header, "interlaced", 0) != 0) {
            h.jpeg.multiScan = true;
            h.jpeg.coefficientBytes =
                static_cast<std::uint64_t>(h.width + 15) * (h.height + 15) * h.bands * 2;
        }
    }
    h.image = std::move(header);
    return h;
}

// The pixels a load at `shrink` decodes (a JPEG's shrink-on-load rounds each side up).
std::uint64_t pixelsAt(const PictureHeader& h, int shrink) {
    const auto side = [&](int v) { return static_cast<std::uint64_t>((v + shrink - 1) / shrink); };
    return side(h.width) * side(h.height);
}

// How a picture is decoded: its shrink on load, its shrink on the way (a box shrink of the rows
// as they stream, before the final resize), the result's size, and whether it is decoded whole.
struct DecodePlan {
    int shrink = 1;
    int streamShrink = 1;
    std::uint64_t resultBytes = 0;
    bool whole = true;
};

// What a decode holds at most, from its header: what the decoder keeps whatever the shrink (a
// multi-scan JPEG's coefficients, an interlaced PNG whole at its bit depth, a GIF's frame and
// the frame before it, a WebP's data and canvas and, lossless, its whole picture at 4 bytes a
// pixel), the rows in flight in the pipeline (measured, bench/DecodePeakBench.cpp and
// tests/platform/graphics/DecodePeakTest.cpp: under a thousand rows, and a few more for each row of a
// streaming shrink, which stop growing past a shrink of 16; a picture with alpha once more at 4 bytes a
// sample for its resize) and the result, over a fixed part for the image library's own buffers.
std::uint64_t decodeCost(const PictureHeader& h, const DecodePlan& plan) {
    const std::uint64_t w = h.width, ht = h.height;
    const std::uint64_t dw = (w + plan.shrink - 1) / plan.shrink, dh = (ht + plan.shrink - 1) / plan.shrink;
    std::uint64_t held = 0;
    switch (h.format) {
        case PictureFormat::Jpeg:
            held = h.jpeg.multiScan ? h.jpeg.coefficientBytes : 0;
            break;
        case PictureFormat::Png:
            held = h.interlaced ? w * ht * h.bands * h.bytesPerSample : 0;
            break;
        case PictureFormat::Gif:
            held = 2 * w * ht * 4;
            break;
        case PictureFormat::WebP: {
            // The canvas is held twice on the way to a result scaled on load, three times when it
            // is not scaled on load (an animation's), four times on the way to a whole one (the
            // library's frame and its copies).
            const std::uint64_t canvases = plan.whole ? 4 : plan.shrink == 1 ? 3 : 2;
            held = h.fileBytes + canvases * (h.animated ? w * ht : dw * dh) * 4 + h.webp.losslessPixels * 4 +
                   h.webp.alphaPixels * (h.webp.losslessAlpha ? 5 : 1);
            break;
        }
    }
    const std::uint64_t rowBytes = dw * static_cast<std::uint64_t>(std::max(h.bands, 3)) * h.bytesPerSample;
    // A resize by less than four, with no box shrink before it, keeps twice the rows.
    const std::uint64_t rows = std::min<std::uint64_t>(
        dh, plan.whole ? 256
            : plan.streamShrink == 1
                ? 2048
                : 1024 + 32 * static_cast<std::uint64_t>(std::min(plan.streamShrink, 16)));
    // Once shrunk as it streams, a picture with alpha is resized premultiplied, at 4 bytes a
    // sample, and one of 16 bits a sample is resized at 4 bytes a sample besides.
    std::uint64_t resized = 0;
    if (!plan.whole) {
        const std::uint64_t n = static_cast<std::uint64_t>(plan.streamShrink);
        const std::uint64_t shrunkRows = std::min<std::uint64_t>(dh / n + 1, 1024);
        const bool alpha = h.bands == 2 || h.bands >= 4;
        if (alpha) resized += dw / n * h.bands * 4 * shrunkRows;
        if (h.bytesPerSample > 1) resized += dw / n * std::max(h.bands, 3) * 4 * shrunkRows;
    }
    constexpr std::uint64_t kLibraryBuffers = std::uint64_t{24} << 20;
    return held + rowBytes * rows + resized + plan.resultBytes + kLibraryBuffers;
}

std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
}

fnd::Error pastTheLimit(const PictureSource& source, const PictureHeader& h) {
    return refused(source.what(),
                   std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels is past the limit");
}

fnd::Error pastThePeak(const PictureSource& source, const PictureHeader& h, std::uint64_t cost) {
    return refused(source.what(), std::to_string(h.width) + " x " + std::to_string(h.height) +
                                      " pixels needs " + megabytes(cost) + " to decode, past the limit of " +
                                      megabytes(kDecodePeakBytes) + " a decode");
}

// A worker waits for room in the budget, in line; the main thread never waits: it decodes within
// its own reserve.
fnd::Result<DecodeBudget::Reservation> reserveDecode(const PictureSource& source, std::uint64_t cost) {
    auto& budget = DecodeBudget::shared();
    auto reservation = fnd::RunLoop::main().isCurrentThread()
                           ? budget.reserveForMainThread(cost)
                           : budget.reserve(cost, DecodeBudget::Wait::ForRoom);
    // Keeps the budget's code: no room now is no fault of the picture.
    if (!reservation)
        return fnd::makeError("gfx.image", 3, source.what() + ": " + reservation.error().message);
    return reservation;
}

// The least shrink-on-load, from `from`, that brings the pixels decoded within `most`: only a
// JPEG shrinks on load by 2, 4 or 8 (a WebP shrinks only where it is shown scaled).
std::optional<int> shrinkWithin(const PictureHeader& h, int from, std::uint64_t most) {
    int shrink = from;
    while (h.format == PictureFormat::Jpeg && shrink < 8 && pixelsAt(h, shrink) > most) shrink *= 2;
    if (pixelsAt(h, shrink) > most) return std::nullopt;
    return shrink;
}

int resultBands(const PictureHeader& h) {
    return h.bands == 2 || h.bands >= 4 ? 4 : 3;
}

struct WholePlan {
    int shrink = 1;
    std::uint64_t cost = 0;
};

fnd::Result<WholePlan> planWhole(const PictureSource& source, const PictureHeader& h, bool shrinkPastLimit) {
    std::optional<int> shrink =
        shrinkPastLimit ? shrinkWithin(h, 1, kMaxDecodedPixels) : std::optional<int>(1);
    if (!shrink || pixelsAt(h, *shrink) > kMaxDecodedPixels) return pastTheLimit(source, h);
    DecodePlan plan;
    plan.shrink = *shrink;
    plan.resultBytes = pixelsAt(h, *shrink) * resultBands(h);
    const std::uint64_t cost = decodeCost(h, plan);
    if (cost > kDecodePeakBytes) return pastThePeak(source, h, cost);
    return WholePlan{*shrink, cost};
}

// Whole, or with `shrinkPastLimit` a JPEG past the limit at the least shrink-on-load within it.
fnd::Result<ImagePtr> loadWhole(const fnd::Result<PictureSource>& source, double scale,
                                bool shrinkPastLimit) {
    if (!source) return source.error();
    try {
        auto header = readHeader(*source);
        if (!header) return header.error();
        auto plan = planWhole(*source, *header, shrinkPastLimit);
        if (!plan) return plan.error();
        auto reservation = reserveDecode(*source, plan->cost);
        if (!reservation) return reservation.error();
        return decodeImage(load(*source, header->format, plan->shrink), scale, source->what());
    } catch (const vips::VError& e) {
        return vipsError(source->what(), e);
    }
}

// The shrink-on-load a JPEG takes for a picture `width` wide shown `target` wide, as the image
// library's thumbnail picks it: a power of two leaving at least a factor of two to the resize.
int jpegShrinkFor(int width, int target) {
    const double factor = static_cast<double>(width) / target;
    return factor >= 16 ? 8 : factor >= 8 ? 4 : factor >= 4 ? 2 : 1;
}

struct ScaledPlan {
    int width = 0;  // upright, as asked
    int shrink = 1;
    int streamShrink = 1;
    std::uint64_t cost = 0;
};

// Upright and `pixelWidth` wide: shrunk on load where the format allows it (a JPEG by a power
// of two, a WebP by a whole number), then, when a factor of four or more is left, shrunk by a
// box as the rows stream (so that the rows in flight are few), then resized; the pixels
// streamed within kMaxStreamedPixels, the result within kMaxDecodedPixels, the whole within
// kDecodePeakBytes.
fnd::Result<ScaledPlan> planScaled(const PictureSource& source, const PictureHeader& h, int pixelWidth) {
    const bool quarterTurn = static_cast<int>(h.orientation) >= 5;
    const int uprightWidth = quarterTurn ? h.height : h.width;
    const int uprightHeight = quarterTurn ? h.width : h.height;
    int preferred = 1;
    if (h.format == PictureFormat::Jpeg) preferred = jpegShrinkFor(uprightWidth, pixelWidth);
    if (h.format == PictureFormat::WebP && !h.animated)
        preferred = std::max(1, static_cast<int>(static_cast<double>(uprightWidth) / pixelWidth));
    const std::optional<int> shrink = shrinkWithin(h, preferred, kMaxStreamedPixels);
    if (!shrink) return pastTheLimit(source, h);
    const double height =
        std::max(1.0, std::round(static_cast<double>(pixelWidth) * uprightHeight / uprightWidth));
    if (static_cast<double>(pixelWidth) * height > static_cast<double>(kMaxDecodedPixels)) {
        return refused(source.what(), std::to_string(pixelWidth) + " pixels wide is past the limit");
    }
    const double left = static_cast<double>(uprightWidth) / *shrink / pixelWidth;
    DecodePlan plan;
    plan.whole = false;
    plan.shrink = *shrink;
    plan.streamShrink = left >= 4 ? static_cast<int>(left / 2) : 1;
    plan.resultBytes = static_cast<std::uint64_t>(pixelWidth) * static_cast<std::uint64_t>(height) * 4;
    const std::uint64_t cost = decodeCost(h, plan);
    if (cost > kDecodePeakBytes) return pastThePeak(source, h, cost);
    return ScaledPlan{pixelWidth, plan.shrink, plan.streamShrink, cost};
}

fnd::Result<ImagePtr> decodeScaled(const PictureSource& source, const PictureHeader& header,
                                   const ScaledPlan& plan) {
    auto reservation = reserveDecode(source, plan.cost);
    if (!reservation) return reservation.error();
    VImage rows = load(source, header.format, plan.shrink);
    if (plan.streamShrink > 1) rows = rows.shrinkv(plan.streamShrink).shrinkh(plan.streamShrink);
    const VImage scaled = rows.thumbnail_image(plan.width, VImage::option()->set("height", VIPS_MAX_COORD));
    return decodeImage(scaled, 1, source.what());
}

// `widthFor` picks the width from the upright size (0 or less: the error of a bad width).
template <typename WidthFor>
fnd::Result<ImagePtr> loadScaled(const fnd::Result<PictureSource>& source, WidthFor&& widthFor) {
    if (!source) return source.error();
    try {
        auto header = readHeader(*source);
        if (!header) return header.error();
        const bool quarterTurn = static_cast<int>(header->orientation) >= 5;
        const int pixelWidth = widthFor(quarterTurn ? header->height : header->width,
                                        quarterTurn ? header->width : header->height);
        if (pixelWidth <= 0) return fnd::makeError("gfx.image", 2, "target width must be positive");
        auto plan = planScaled(*source, *header, pixelWidth);
        if (!plan) return plan.error();
        return decodeScaled(*source, *header, *plan);
    } catch (const vips::VError& e) {
        return vipsError(source->what(), e);
    }
}

fnd::Result<ImagePtr> loadScaled(const fnd::Result<PictureSource>& source, int pixelWidth) {
    if (pixelWidth <= 0) return fnd::makeError("gfx.image", 2, "target width must be positive");
    return loadScaled(source, [pixelWidth](int, int) { return pixelWidth; });
}

// Fitting in a square of `side`, never enlarged.
fnd::Result<ImagePtr> loadFitting(const fnd::Result<PictureSource>& source, int side) {
    if (side <= 0) return fnd::makeError("gfx.image", 2, "target width must be positive");
    return loadScaled(source, [side](int width, int height) {
        if (width <= side && height <= side) return width;
        if (width >= height) return side;
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * width / height)));
    });
}

// The narrowest scaled decode a listed picture must allow.
constexpr int kSmallestScaledWidth = 32;

std::string exifText(const VImage& image, const std::string& name) {
    if (image.get_typeof(name.c_str()) == 0) return {};
    try {
        return image.get_string(name.c_str());
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
}

}  // namespace

std::uint64_t pictureDecodeCount() {
    return gPictureDecodes.load(std::memory_order_relaxed);
}

fnd::Status checkPictureFile(const std::filesystem::path& path) {
    startImageLibrary();
    auto source = PictureSource::ofFile(path);
    if (!source) return source.error();
    if (auto format = formatOf(*source); !format) return format.error();
    return {};
}

fnd::Result<PictureFileHeader> readPictureFileHeader(const std::filesystem::path& path, int scaledWidth,
                                                     std::span<const std::string> fields) {
    startImageLibrary();
    auto source = PictureSource::ofFile(path);
    if (!source) return source.error();
    try {
        auto header = readHeader(*source);
        if (!header) return header.error();
        const bool quarterTurn = static_cast<int>(header->orientation) >= 5;
        const int uprightWidth = quarterTurn ? header->height : header->width;
        // The widest and the narrowest the library is asked for: a narrower one streams more rows
        // through its box shrink.
        for (const int width :
             {std::min(scaledWidth, uprightWidth), std::min(kSmallestScaledWidth, uprightWidth)}) {
            if (auto plan = planScaled(*source, *header, std::max(1, width)); !plan) return plan.error();
        }
        PictureFileHeader out;
        static constexpr const char* kUtis[] = {"public.jpeg", "public.png", "com.compuserve.gif",
                                                "org.webmproject.webp"};
        out.uti = kUtis[static_cast<int>(header->format)];
        out.pixelWidth = header->width;
        out.pixelHeight = header->height;
        out.orientation = header->orientation;
        for (const auto& name : fields) out.fields.emplace_back(name, exifText(header->image, name));
        return out;
    } catch (const vips::VError& e) {
        return vipsError(source->what(), e);
    }
}

fnd::Result<std::uint64_t> pictureDecodeCost(std::span<const std::uint8_t> data, int pixelWidth) {
    startImageLibrary();
    auto source = PictureSource::ofData(data);
    if (!source) return source.error();
    try {
        auto header = readHeader(*source);
        if (!header) return header.error();
        if (pixelWidth <= 0) {
            auto plan = planWhole(*source, *header, true);
            if (!plan) return plan.error();
            return plan->cost;
        }
        auto plan = planScaled(*source, *header, pixelWidth);
        if (!plan) return plan.error();
        return plan->cost;
    } catch (const vips::VError& e) {
        return vipsError(source->what(), e);
    }
}

void startImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        detail::linkLeakSuppressions();
        if (VIPS_INIT("velmor") != 0) VLOG_ERROR("libvips failed to start: {}", vips_error_buffer());
        // Operations here are one-offs on distinct photos: the operation cache only holds memory.
        vips_cache_set_max(0);
        // Decodes run on the app's own pool, many at once; each has its rows in flight on each of
        // the library's threads, which the decode costs count for at most four.
        vips_concurrency_set(std::min(vips_concurrency_get(), 4));
        // The run-time SIMD compiler (liborc) hands out and frees its generated code unsafely
        // when several threads scale photos at once; it runs only behind the guard that lets
        // one thread at a time do that, else the plain C paths do the work.
        if (!detail::generatedCodeGuarded()) {
            VLOG_WARN("the image library's generated code is unguarded: scaling without SIMD");
            vips_vector_set_enabled(FALSE);
        }
    });
}

Image::Image(PrivateTag, std::shared_ptr<const Pixels> pixels, double scale, ImageOrientation orientation)
    : pixels_(std::move(pixels)), scale_(scale), orientation_(orientation) {}

ImagePtr Image::named(std::string_view name) {
    return ImageBundle::imageNamed(name);
}

ImagePtr Image::filled(Color color, Size size, double scale) {
    startImageLibrary();
    int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    auto b = [](double v) { return std::round(std::clamp(v, 0.0, 1.0) * 255); };
    VImage img = VImage::black(w, h, VImage::option()->set("bands", 4))
                     .new_from_image({b(color.r), b(color.g), b(color.b), b(color.a)})
                     .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                     .cast(VIPS_FORMAT_UCHAR)
                     .copy_memory();
    return wrap(std::move(img), scale);
}

fnd::Result<ImagePtr> Image::decode(std::span<const std::uint8_t> data, double scale) {
    startImageLibrary();
    return loadWhole(PictureSource::ofData(data), scale, false);
}

fnd::Result<ImagePtr> Image::fromFile(const std::filesystem::path& path, double scale) {
    startImageLibrary();
    return loadWhole(PictureSource::ofFile(path), scale, false);
}

fnd::Result<ImagePtr> Image::decodeWithinLimit(std::span<const std::uint8_t> data) {
    startImageLibrary();
    return loadWhole(PictureSource::ofData(data), 1, true);
}

fnd::Result<ImagePtr> Image::fromFileWithinLimit(const std::filesystem::path& path) {
    startImageLibrary();
    return loadWhole(PictureSource::ofFile(path), 1, true);
}

fnd::Result<ImagePtr> Image::decodeScaledToWidth(std::span<const std::uint8_t> data, int pixelWidth) {
    startImageLibrary();
    return loadScaled(PictureSource::ofData(data), pixelWidth);
}

fnd::Result<ImagePtr> Image::fromFileScaledToWidth(const std::filesystem::path& path, int pixelWidth) {
    startImageLibrary();
    return loadScaled(PictureSource::ofFile(path), pixelWidth);
}

fnd::Result<ImagePtr> Image::decodeScaledToFit(std::span<const std::uint8_t> data, int side) {
    startImageLibrary();
    return loadFitting(PictureSource::ofData(data), side);
}

fnd::Result<ImagePtr> Image::fromRgba(int width, int height, std::span<const std::uint8_t> rgba,
                                      double scale) {
    startImageLibrary();
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return fnd::makeError("gfx.image", 2, "RGBA data does not match its size");
    }
    try {
        VImage img = VImage::new_from_memory(const_cast<std::uint8_t*>(rgba.data()), rgba.size(), width,
                                             height, 4, VIPS_FORMAT_UCHAR)
                         .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                         .copy_memory();
        return wrap(std::move(img), scale);
    } catch (const vips::VError& e) {
        return vipsError("making image", e);
    }
}

int Image::pixelWidth() const {
    return pixels_->image.width();
}
int Image::pixelHeight() const {
    return pixels_->image.height();
}
bool Image::hasAlpha() const {
    return pixels_->image.bands() == 4;
}

Size Image::size() const {
    double w = pixelWidth() / scale_, h = pixelHeight() / scale_;
    if (static_cast<int>(orientation_) >= 5) std::swap(w, h);
    return {w, h};
}

ImagePtr Image::resizable(EdgeInsets capInsets, ResizingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->resizable_ = true;
    copy->capInsets_ = capInsets;
    copy->resizingMode_ = mode;
    return copy;
}

namespace {

VImage upright(const VImage& img, ImageOrientation o) {
    switch (o) {
        case ImageOrientation::Up:
            return img;
        case ImageOrientation::UpMirrored:
            return img.flip(VIPS_DIRECTION_HORIZONTAL);
        case ImageOrientation::Down:
            return img.rot(VIPS_ANGLE_D180);
        case ImageOrientation::DownMirrored:
            return img.flip(VIPS_DIRECTION_VERTICAL);
        case ImageOrientation::LeftMirrored:
            return img.rot(VIPS_ANGLE_D90).flip(VIPS_DIRECTION_HORIZONTAL);
        case ImageOrientation::Right:
            return img.rot(VIPS_ANGLE_D90);
        case ImageOrientation::RightMirrored:
            return img.rot(VIPS_ANGLE_D270).flip(VIPS_DIRECTION_HORIZONTAL);
        case ImageOrientation::Left:
            return img.rot(VIPS_ANGLE_D270);
    }
    return img;
}

template <typename F>
fnd::Result<ImagePtr> derive(const Image& src, const VImage& pixels, ImageOrientation o,
                             std::string_view what, F&& op) {
    try {
        return wrap(op(upright(pixels, o)).copy_memory(), src.scale());
    } catch (const vips::VError& e) {
        return vipsError(what, e);
    }
}

}  // namespace

fnd::Result<ImagePtr> Image::uprighted() const {
    return derive(*this, pixels_->image, orientation_, "turning image upright", [](VImage i) { return i; });
}

fnd::Result<ImagePtr> Image::scaledToPixelSize(int width, int height) const {
    if (width <= 0 || height <= 0) return fnd::makeError("gfx.image", 2, "target size must be positive");
    return derive(*this, pixels_->image, orientation_, "scaling image", [&](VImage i) {
        VImage r = i.resize(double(width) / i.width(), VImage::option()
                                                           ->set("vscale", double(height) / i.height())
                                                           ->set("kernel", VIPS_KERNEL_LANCZOS3));
        // resize rounds its output size; pin it to what was asked.
        if (r.width() != width || r.height() != height) {
            r = r.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
        }
        return r;
    });
}

fnd::Result<ImagePtr> Image::scaledToWidth(int width) const {
    if (width <= 0) return fnd::makeError("gfx.image", 2, "target width must be positive");
    Size s = size();
    double aspect = s.height / s.width;
    int height = std::max(1, static_cast<int>(std::lround(width * aspect)));
    return scaledToPixelSize(width, height);
}

fnd::Result<ImagePtr> Image::cropped(const Rect& r) const {
    return derive(*this, pixels_->image, orientation_, "cropping image", [&](VImage i) {
        Rect bounds(0, 0, i.width(), i.height());
        Rect c = r.integral().intersection(bounds);
        if (c.isEmpty()) throw vips::VError("the crop rectangle lies outside the image");
        return i.extract_area(static_cast<int>(c.minX()), static_cast<int>(c.minY()),
                              static_cast<int>(c.width()), static_cast<int>(c.height()));
    });
}

fnd::Result<ImagePtr> Image::squareCropped() const {
    return derive(*this, pixels_->image, orientation_, "cropping image", [](VImage i) {
        int side = std::min(i.width(), i.height());
        return i.extract_area((i.width() - side) / 2, (i.height() - side) / 2, side, side);
    });
}

fnd::Result<ImagePtr> Image::grey() const {
    return derive(*this, pixels_->image, orientation_, "making image grey", [](VImage i) {
        VImage rgb = i.bands() == 4 ? i.extract_band(0, VImage::option()->set("n", 3)) : i;
        VImage y = rgb.colourspace(VIPS_INTERPRETATION_B_W).cast(VIPS_FORMAT_UCHAR);
        VImage out = y.bandjoin(y).bandjoin(y);
        if (i.bands() == 4) out = out.bandjoin(i.extract_band(3));
        return out.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    });
}

fnd::Result<ImagePtr> Image::darkBlurred(double radius) const {
    return derive(*this, pixels_->image, orientation_, "blurring image", [&](VImage i) {
        bool alpha = i.bands() == 4;
        VImage rgb = alpha ? i.extract_band(0, VImage::option()->set("n", 3)) : i;
        VImage blurred = radius > 0 ? rgb.gaussblur(std::max(0.5, radius / 2)) : rgb;
        // A veil of grey 0.11 at opacity 0.73 over the blur.
        constexpr double kVeil = 0.73, kGrey = 0.11 * 255;
        VImage dark = blurred.linear(1 - kVeil, kGrey * kVeil).cast(VIPS_FORMAT_UCHAR);
        if (alpha) dark = dark.bandjoin(i.extract_band(3));
        return dark.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    });
}

namespace {

fnd::Result<std::vector<std::uint8_t>> encode(const VImage& img, const char* suffix, VOption* options,
                                              std::string_view what) {
    try {
        void* buf = nullptr;
        std::size_t len = 0;
        img.write_to_buffer(suffix, &buf, &len, options);
        std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + len);
        g_free(buf);
        return out;
    } catch (const vips::VError& e) {
        return vipsError(what, e);
    }
}

}  // namespace

fnd::Result<std::vector<std::uint8_t>> Image::jpegData(double quality) const {
    try {
        VImage i = upright(pixels_->image, orientation_);
        if (i.bands() == 4) i = i.flatten(VImage::option()->set("background", std::vector<double>{0, 0, 0}));
        int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
        return encode(i.cast(VIPS_FORMAT_UCHAR), ".jpg", VImage::option()->set("Q", q)->set("strip", true),
                      "encoding JPEG");
    } catch (const vips::VError& e) {
        return vipsError("encoding JPEG", e);
    }
}

fnd::Result<std::vector<std::uint8_t>> Image::pngData() const {
    try {
        return encode(upright(pixels_->image, orientation_), ".png", VImage::option()->set("strip", true),
                      "encoding PNG");
    } catch (const vips::VError& e) {
        return vipsError("encoding PNG", e);
    }
}

fnd::Result<std::vector<std::uint8_t>> Image::rgbaPixels() const {
    try {
        VImage i = upright(pixels_->image, orientation_);
        if (i.bands() == 3) i = i.bandjoin_const({255});
        std::size_t len = 0;
        void* mem = i.cast(VIPS_FORMAT_UCHAR).write_to_memory(&len);
        std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(mem), static_cast<std::uint8_t*>(mem) + len);
        g_free(mem);
        return out;
    } catch (const vips::VError& e) {
        return vipsError("reading pixels", e);
    }
}

// --- the bundle -------------------------------------------------------------

namespace {

struct Bundle {
    std::mutex mutex;
    std::filesystem::path folder;
    double preferredScale = 2;
    std::map<std::string, ImagePtr, std::less<>> cache;
    std::map<std::string, ImagePtr, std::less<>> registered;
};

Bundle& bundle() {
    static Bundle* b = [] {
        auto* created = new Bundle;
        fnd::registerTestingReset("gfx.ImageBundle", [] { ImageBundle::resetForTesting(); });
        return created;
    }();
    return *b;
}

}  // namespace

void ImageBundle::setResourceFolder(std::filesystem::path folder) {
    std::lock_guard lock(bundle().mutex);
    bundle().folder = std::move(folder);
    bundle().cache.clear();
}

void ImageBundle::setPreferredScale(double scale) {
    std::lock_guard lock(bundle().mutex);
    bundle().preferredScale = scale;
    bundle().cache.clear();
}

void ImageBundle::registerImage(std::string name, ImagePtr image) {
    std::lock_guard lock(bundle().mutex);
    bundle().cache.erase(name);
    bundle().registered[std::move(name)] = std::move(image);
}

ImagePtr ImageBundle::imageNamed(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        return nullptr;  // names are bundle entries, never paths
    }
    std::filesystem::path folder;
    double preferred;
    {
        std::lock_guard lock(bundle().mutex);
        if (auto it = bundle().registered.find(name); it != bundle().registered.end()) return it->second;
        if (auto it = bundle().cache.find(name); it != bundle().cache.end()) return it->second;
        folder = bundle().folder;
        preferred = bundle().preferredScale;
    }
    if (folder.empty()) return nullptr;
    // A whole file name ("LaunchImage-800-667h@2x.png") is that file, at the scale its name carries.
    std::vector<std::pair<std::string, double>> candidates;
    auto addScaled = [&](std::string_view base, std::initializer_list<const char*> exts) {
        for (double scale : {preferred, 3.0, 2.0, 1.0}) {
            for (const char* ext : exts) {
                std::string file(base);
                if (scale != 1) file.append("@").append(std::to_string(int(scale))).append("x");
                candidates.emplace_back(file + ext, scale);
            }
        }
    };
    const std::string_view stem = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string_view{};
    if (!stem.empty() && (name.ends_with(".png") || name.ends_with(".jpg"))) {
        double scale = 1;
        const bool scaled = stem.size() > 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x' &&
                            stem[stem.size() - 2] >= '1' && stem[stem.size() - 2] <= '3';
        if (scaled) scale = stem[stem.size() - 2] - '0';
        candidates.emplace_back(std::string(name), scale);
        // As on the phone, "x.png" without a scale also finds "x@2x.png".
        if (!scaled) addScaled(stem, {name.ends_with(".png") ? ".png" : ".jpg"});
    }
    addScaled(name, {".png", ".jpg"});
    for (const auto& [file, scale] : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(folder / file, ec)) continue;
        auto loaded = Image::fromFile(folder / file, scale);
        if (!loaded.ok()) {
            VLOG_WARN("bundle image {}: {}", file, loaded.error().message);
            continue;
        }
        auto img = std::make_shared<Image>(**loaded);
        img->name_ = std::string(name);
        std::lock_guard lock(bundle().mutex);
        bundle().cache[std::string(name)] = img;
        return img;
    }
    return nullptr;
}

void ImageBundle::resetForTesting() {
    std::lock_guard lock(bundle().mutex);
    bundle().folder.clear();
    bundle().preferredScale = 2;
    bundle().cache.clear();
    bundle().registered.clear();
}

std::string imageDataFormat(std::span<const std::uint8_t> d) {
    if (d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return "public.jpeg";
    if (d.size() >= 8 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G' && d[4] == 0x0D &&
        d[5] == 0x0A && d[6] == 0x1A && d[7] == 0x0A)
        return "public.png";
    if (d.size() >= 6 && d[0] == 'G' && d[1] == 'I' && d[2] == 'F' && d[3] == '8' &&
        (d[4] == '7' || d[4] == '9') && d[5] == 'a')
        return "com.compuserve.gif";
    return "";
}

}  // namespace gfx

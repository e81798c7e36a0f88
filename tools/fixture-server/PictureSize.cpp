/*
 * Recognizes a picture by its first bytes and reads width and height at the places its format
 * fixes. pictureSize hands over to jpegSize, which walks the segments up to a frame header, or to
 * pngSize; both pass their numbers through sized, which refuses sizes out of range.
 */
#include "PictureSize.h"

#include <cstdint>

namespace fixture {
namespace {

// The cast keeps bytes from 0x80 up from turning negative. Callers check the bounds before
// reading.
std::uint32_t byteAt(std::string_view b, std::size_t i) {
    return static_cast<unsigned char>(b[i]);
}
std::uint32_t big16(std::string_view b, std::size_t i) {
    return byteAt(b, i) << 8 | byteAt(b, i + 1);
}
std::uint32_t big32(std::string_view b, std::size_t i) {
    return big16(b, i) << 16 | big16(b, i + 2);
}

std::optional<PictureSize> sized(std::uint32_t width, std::uint32_t height) {
    // Keeps the casts to int below positive.
    constexpr std::uint32_t kMost = 1u << 30;
    if (width == 0 || height == 0 || width > kMost || height > kMost) return std::nullopt;
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PictureSize> jpegSize(std::string_view b) {
    // Starts behind the two-byte start marker that pictureSize has checked.
    std::size_t at = 2;
    while (at + 1 < b.size()) {
        if (byteAt(b, at) != 0xFF) return std::nullopt;
        const auto marker = byteAt(b, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length follows
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // no frame before the scan
        if (at + 2 > b.size()) return std::nullopt;
        const auto length = big16(b, at);
        if (length < 2) return std::nullopt;
        // Start of frame, every coding but the Huffman table, arithmetic conditioning and JPG markers.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (length < 7 || at + 7 > b.size()) return std::nullopt;
            // Behind the length (2 bytes) and the precision (1) comes height, then width: 00 11 08
            // 01 E0 02 80 is 640 wide and 480 high.
            return sized(big16(b, at + 5), big16(b, at + 3));
        }
        // The length counts its own two bytes but not the marker, so this lands on the next
        // marker.
        at += length;
    }
    return std::nullopt;
}

std::optional<PictureSize> pngSize(std::string_view b) {
    // 24 bytes cover the signature (8), chunk length (4), chunk type (4), width (4) and height
    // (4).
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return sized(big32(b, 16), big32(b, 20));
}

}  // namespace

std::optional<PictureSize> pictureSize(std::string_view bytes) {
    if (bytes.size() >= 2 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8) return jpegSize(bytes);
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return pngSize(bytes);
    return std::nullopt;
}

}  // namespace fixture

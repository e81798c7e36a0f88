// Pictures a hostile server may send, or a photo folder may hold under a photo's name, each a few
// hundred bytes: a header that claims far more pixels than it holds, and formats no server of ours
// sends.
#pragma once

#include <cstdint>
#include <string>

namespace hostile {

inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string bigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<std::uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A 1-bit grey PNG whose header says `width` x `height`; the data of one one-pixel row follows
// (so that 1 x 1 is a sound picture).
inline std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    const std::string ihdr = bigEndian(width) + bigEndian(height) + std::string("\x01\x00\x00\x00\x00", 5);
    // zlib: one stored block of two zero bytes (a row's filter and its pixel), then its Adler-32.
    const std::string idat("\x78\x01\x01\x02\x00\xfd\xff\x00\x00\x00\x02\x00\x01", 13);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat) +
           pngChunk("IEND", "");
}

// An SVG of a few bytes that asks to be drawn `side` pixels square.
inline std::string svgClaiming(int side) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(side) + "\" height=\"" +
           std::to_string(side) + "\"><rect width=\"100%\" height=\"100%\"/></svg>";
}

// A sound one-pixel grey TIFF: a format no server of ours sends.
inline std::string tinyTiff() {
    const auto le16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8)};
    };
    const auto le32 = [&](std::uint32_t v) { return le16(static_cast<std::uint16_t>(v)) + le16(v >> 16); };
    // Tag, type (3: short, 4: long), one value.
    const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        return le16(tag) + le16(type) + le32(1) +
               (type == 3 ? le16(static_cast<std::uint16_t>(value)) + le16(0) : le32(value));
    };
    const std::uint32_t pixelAt = 8 + 2 + 8 * 12 + 4;
    return std::string("II*\0", 4) + le32(8) + le16(8) + entry(256, 3, 1) + entry(257, 3, 1) +
           entry(258, 3, 8) + entry(259, 3, 1) + entry(262, 3, 1) + entry(273, 4, pixelAt) +
           entry(278, 3, 1) + entry(279, 4, 1) + le32(0) + std::string(1, '\x80');
}

}  // namespace hostile

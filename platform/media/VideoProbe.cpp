// Reading a video's picture size and duration from its container's headers, without GStreamer:
// MP4 / QuickTime boxes (moov: mvhd, trak: tkhd, mdia: mdhd, hdlr, minf/stbl/stsd) and
// Matroska / WebM elements (Segment: Info, Tracks). Only the few header bytes are read, with
// bounds checked at every step; a file whose headers cannot be found is left to readVideoFile.
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Paths.h"
#include "media/VideoFile.h"

namespace media {
namespace {

constexpr std::uint64_t kMaxHeaderBytes = 64ull * 1024 * 1024;  // a moov or Tracks read whole
// The most boxes or elements walked at one level: real files have a handful before their
// headers; a file of millions of tiny ones (each a read) is left undecided instead.
constexpr std::size_t kMaxEntries = 4096;

fnd::Error notAVideo(const std::filesystem::path& path, std::string_view why) {
    return fnd::makeError("media", 4, "not a readable video (" + std::string(why) + "): " + path.string());
}
fnd::Error undecided(const std::filesystem::path& path, std::string_view why) {
    return fnd::makeError("media", 5,
                          "video headers do not tell (" + std::string(why) + "): " + path.string());
}

// Owns one descriptor for its lifetime; copying is deleted because two owners would close it
// twice. The size is taken once, at opening, and each read is checked against it.
class File {
public:
    // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the S_ISREG test below
    // then leaves it unusable.
    explicit File(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        // Saved at once, as a later call may overwrite errno.
        if (fd_ < 0) openError_ = errno;
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
            size_ = static_cast<std::uint64_t>(st.st_size);
            regular_ = true;
        }
    }
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool usable() const { return fd_ >= 0 && regular_; }
    // The open failed for a reason that may pass (too few descriptors, no memory).
    bool openableLater() const { return fd_ < 0 && fnd::isPassingOpenError(openError_); }
    std::string openError() const { return std::strerror(openError_); }
    std::uint64_t size() const { return size_; }

    // Exactly `n` bytes at `offset`, or nothing.
    std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::uint64_t n) const {
        // Compared by subtraction, since offset + n could wrap around. With size_ 100, offset 90
        // and n 20, 20 is more than the 10 left, so nothing is read.
        if (offset > size_ || n > size_ - offset) return std::nullopt;
        std::vector<std::uint8_t> data(static_cast<std::size_t>(n));
        std::size_t got = 0;
        while (got < data.size()) {
            const ssize_t r =
                ::pread(fd_, data.data() + got, data.size() - got, static_cast<off_t>(offset + got));
            if (r < 0 && errno == EINTR) continue;
            // A result of 0 means the file became shorter after it was opened; a part is not
            // handed out as if it were whole.
            if (r <= 0) return std::nullopt;
            got += static_cast<std::size_t>(r);
        }
        return data;
    }

private:
    int fd_;
    int openError_ = 0;
    std::uint64_t size_ = 0;
    bool regular_ = false;
};

// Big-endian reads inside a byte range; out of range reads answer nothing.
struct Bytes {
    // Borrowed: the buffer must outlive this range and all ranges cut from it with sub().
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    // Takes widths of 1 to 8 bytes. The bytes 01 F4 read with width 2 give 1, then 1 * 256 + 244 =
    // 500.
    std::optional<std::uint64_t> uint(std::size_t at, std::size_t width) const {
        if (width == 0 || width > 8 || at > size || width > size - at) return std::nullopt;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = (v << 8) | data[at + i];
        return v;
    }
    // Clamps instead of failing: 100 bytes asked for at 8 of a 20-byte range give the last 12. A
    // start past the end gives an empty range, on which uint() answers nothing.
    Bytes sub(std::size_t at, std::size_t n) const {
        if (at > size) return {};
        return {data + at, std::min(n, size - at)};
    }
};

// --- MP4 / QuickTime ------------------------------------------------------------------------

struct Box {
    std::uint32_t type = 0;
    // Counted from the start of the range given to boxesIn, not from the start of the file, so it
    // must be used with sub() on that same range.
    std::size_t body = 0;  // offset of the contents
    std::size_t size = 0;  // of the contents
};

// The array of 5 is four letters and the closing null. "moov" becomes 0x6D6F6F76, the value a
// big-endian 4-byte read of those letters gives.
constexpr std::uint32_t fourcc(const char (&s)[5]) {
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
           (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}

// The boxes directly inside `range`; stops at the first malformed header.
std::vector<Box> boxesIn(Bytes range) {
    std::vector<Box> boxes;
    std::size_t at = 0;
    // Eight bytes left guarantee that both reads below hold a value, so they are dereferenced
    // unchecked.
    while (at + 8 <= range.size && boxes.size() < kMaxEntries) {
        std::uint64_t size = *range.uint(at, 4);
        const auto type = static_cast<std::uint32_t>(*range.uint(at + 4, 4));
        std::size_t header = 8;
        // A size of 1 means that the real size follows the type as 8 bytes; a size of 0 means that
        // the box runs to the end of its parent.
        if (size == 1) {
            auto large = range.uint(at + 8, 8);
            if (!large) break;
            size = *large;
            header = 16;
        } else if (size == 0) {
            size = range.size - at;
        }
        // The size counts the header too, so anything smaller is malformed. The test also makes
        // each step move on by at least 8 bytes. A box of size 24 at 100 has its 16 bytes of
        // contents at 108, and the next box starts at 124.
        if (size < header || size > range.size - at) break;
        boxes.push_back({type, at + header, static_cast<std::size_t>(size) - header});
        at += static_cast<std::size_t>(size);
    }
    return boxes;
}

// The first box of that type wins; later ones of the same type are ignored.
std::optional<Box> child(Bytes range, std::uint32_t type) {
    for (const auto& b : boxesIn(range)) {
        if (b.type == type) return b;
    }
    return std::nullopt;
}

// A full box's (version, timescale, duration): mvhd and mdhd share the layout.
std::optional<double> durationOfHeader(Bytes body) {
    auto version = body.uint(0, 1);
    if (!version) return std::nullopt;
    const bool wide = *version == 1;
    // After 4 bytes of version and flags come two times, of 8 bytes each in version 1 and 4
    // otherwise: 4 + 16 = 20 or 4 + 8 = 12. A scale of 600 and a duration of 6000 give 10 seconds.
    const std::size_t scaleAt = wide ? 20 : 12;
    auto scale = body.uint(scaleAt, 4);
    auto duration = body.uint(scaleAt + 4, wide ? 8 : 4);
    if (!scale || !duration || *scale == 0) return std::nullopt;
    // All ones: "unknown".
    if (*duration == 0 || *duration == (wide ? ~0ull : 0xffffffffull)) return std::nullopt;
    return static_cast<double>(*duration) / static_cast<double>(*scale);
}

fnd::Result<VideoFileInfo> probeIsoBoxes(const File& file, const std::filesystem::path& path) {
    // The top-level boxes are walked by their headers alone (mdat may come first and be large).
    std::uint64_t at = 0;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> moov;  // contents' offset and size
    bool anyBox = false;
    for (std::size_t walked = 0; at + 8 <= file.size(); ++walked) {
        if (walked == kMaxEntries) return undecided(path, "too many boxes before the movie header");
        // Sixteen bytes bring a possible 8-byte size in the same read. With only 8 to 15 bytes
        // left just the plain header is read, and a size of 1 then ends the walk.
        auto head = file.read(at, 16 <= file.size() - at ? 16 : 8);
        if (!head) break;
        const Bytes h{head->data(), head->size()};
        std::uint64_t size = *h.uint(0, 4);
        const auto type = static_cast<std::uint32_t>(*h.uint(4, 4));
        std::uint64_t header = 8;
        if (size == 1) {
            auto large = h.uint(8, 8);
            if (!large) break;
            size = *large;
            header = 16;
        } else if (size == 0) {
            size = file.size() - at;
        }
        for (int i = 0; i < 4; ++i) {  // box types are printable four-letter codes
            const auto c = static_cast<std::uint8_t>(type >> (8 * i));
            if (c < 0x20 || c > 0x7e) return notAVideo(path, "no MP4 box");
        }
        // Also turns away plain text, whose letters pass as a box type: a file starting with
        // "Hell" would claim a box of 0x48656C6C bytes, over a billion.
        if (size < header || size > file.size() - at) {
            if (!anyBox) return notAVideo(path, "no MP4 box");
            break;  // a cut-off last box: what came before may still hold the headers
        }
        anyBox = true;
        if (type == fourcc("moov")) {
            moov = {at + header, size - header};
            break;
        }
        // Jumps over the contents without reading them, so a large mdat costs one small read.
        at += size;
    }
    if (!anyBox) return notAVideo(path, "no MP4 box");
    if (!moov) return notAVideo(path, "no movie header");
    if (moov->second > kMaxHeaderBytes) return undecided(path, "movie header too large");
    auto bytes = file.read(moov->first, moov->second);
    if (!bytes) return notAVideo(path, "movie header cut off");
    const Bytes movie{bytes->data(), bytes->size()};

    VideoFileInfo info;
    std::optional<double> movieDuration;
    if (auto mvhd = child(movie, fourcc("mvhd")))
        movieDuration = durationOfHeader(movie.sub(mvhd->body, mvhd->size));
    bool video = false;
    std::optional<double> trackDuration;
    // The first track with a video handler decides the answer; other tracks are passed over, and
    // so is one without mdia or hdlr.
    for (const auto& trak : boxesIn(movie)) {
        if (trak.type != fourcc("trak")) continue;
        const Bytes track = movie.sub(trak.body, trak.size);
        auto mdia = child(track, fourcc("mdia"));
        if (!mdia) continue;
        const Bytes media = track.sub(mdia->body, mdia->size);
        auto hdlr = child(media, fourcc("hdlr"));
        // The handler type follows 4 bytes of version and flags and 4 more bytes. A box too short
        // for it gives nothing, which compares unequal and skips the track.
        if (!hdlr || media.sub(hdlr->body, hdlr->size).uint(8, 4) != fourcc("vide")) continue;
        int width = 0;
        int height = 0;
        // The sample description's coded size (what a decoder gives), else the track's size.
        if (auto minf = child(media, fourcc("minf"))) {
            const Bytes mi = media.sub(minf->body, minf->size);
            if (auto stbl = child(mi, fourcc("stbl"))) {
                const Bytes st = mi.sub(stbl->body, stbl->size);
                if (auto stsd = child(st, fourcc("stsd"))) {
                    // The first entry starts after version and flags (4 bytes) and the entry count
                    // (4 bytes). Inside it, its own 8-byte header, 8 bytes common to all entries
                    // and 16 of the video entry come before the width at 32 and the height at 34.
                    const Bytes entry = st.sub(stsd->body + 8, stsd->size > 8 ? stsd->size - 8 : 0);
                    width = static_cast<int>(entry.uint(32, 2).value_or(0));
                    height = static_cast<int>(entry.uint(34, 2).value_or(0));
                }
            }
        }
        if (width <= 0 || height <= 0) {
            if (auto tkhd = child(track, fourcc("tkhd"))) {
                const Bytes th = track.sub(tkhd->body, tkhd->size);
                // The times and the duration are 8 bytes each in version 1 instead of 4, which
                // moves the size 12 bytes on. Width and height are 16.16 fixed point: 0x07800000
                // >> 16 is 1920.
                const std::size_t sizeAt = th.uint(0, 1) == 1 ? 88 : 76;
                width = static_cast<int>(th.uint(sizeAt, 4).value_or(0) >> 16);
                height = static_cast<int>(th.uint(sizeAt + 4, 4).value_or(0) >> 16);
            }
        }
        if (width <= 0 || height <= 0) return undecided(path, "video track without a size");
        if (auto mdhd = child(media, fourcc("mdhd")))
            trackDuration = durationOfHeader(media.sub(mdhd->body, mdhd->size));
        info.pixelWidth = width;
        info.pixelHeight = height;
        video = true;
        break;
    }
    if (!video) return notAVideo(path, "no video track");
    // The movie's duration goes before the track's own; 0 stands for a file that tells neither.
    info.duration = movieDuration.value_or(trackDuration.value_or(0));
    return info;
}

// --- Matroska / WebM ------------------------------------------------------------------------

constexpr std::uint64_t kUnknownSize = ~0ull;

struct Element {
    std::uint32_t id = 0;
    // elementAt counts this from the start of its range; headerAt in probeMatroska turns it into a
    // file offset.
    std::uint64_t body = 0;  // offset of the contents
    std::uint64_t size = 0;  // kUnknownSize: up to the end of the parent
};

// An element header at `at` of `range` (bytes already read); nothing when malformed.
std::optional<Element> elementAt(Bytes range, std::size_t at) {
    auto first = range.uint(at, 1);
    // The count of leading zero bits gives the length, so a zero byte would mean 9 bytes, more
    // than an id or a size can have.
    if (!first || *first == 0) return std::nullopt;
    // 0x1A is 00011010 in binary: three leading zeros, so the id takes 4 bytes. The marker bit
    // stays part of the id, and the constants below include it.
    const int idLength = std::countl_zero(static_cast<std::uint8_t>(*first)) + 1;
    if (idLength > 4) return std::nullopt;
    auto id = range.uint(at, static_cast<std::size_t>(idLength));
    auto sizeFirst = range.uint(at + static_cast<std::size_t>(idLength), 1);
    if (!id || !sizeFirst || *sizeFirst == 0) return std::nullopt;
    const int sizeLength = std::countl_zero(static_cast<std::uint8_t>(*sizeFirst)) + 1;
    auto raw = range.uint(at + static_cast<std::size_t>(idLength), static_cast<std::size_t>(sizeLength));
    if (!raw) return std::nullopt;
    // The length marker is the highest set bit; all value bits set means "unknown".
    const std::uint64_t mask = (1ull << (7 * sizeLength)) - 1;
    // Unlike the id, the size drops its marker. 0x88 is one byte long and gives 8; 0x40 0x02 is
    // two bytes long and gives 0x4002 & 0x3FFF = 2; 0xFF has all value bits set and is unknown.
    std::uint64_t size = *raw & mask;
    if (size == mask) size = kUnknownSize;
    return Element{static_cast<std::uint32_t>(*id), at + static_cast<std::uint64_t>(idLength + sizeLength),
                   size};
}

std::vector<Element> elementsIn(Bytes range) {
    std::vector<Element> out;
    std::size_t at = 0;
    while (at < range.size && out.size() < kMaxEntries) {
        auto e = elementAt(range, at);
        // An element of unknown size ends the walk, since the start of the next one cannot be
        // told. The body is compared with the range first, so that the subtraction cannot wrap.
        if (!e || e->size == kUnknownSize || e->body > range.size || e->size > range.size - e->body) break;
        out.push_back(*e);
        at = static_cast<std::size_t>(e->body + e->size);
    }
    return out;
}

// Only 4 and 8 byte floats are taken. uint() has already put the bytes in order, so the bits can
// be reinterpreted as they are.
std::optional<double> floatOf(Bytes b) {
    if (b.size == 4)
        return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(*b.uint(0, 4))));
    if (b.size == 8) return std::bit_cast<double>(*b.uint(0, 8));
    return std::nullopt;
}

constexpr std::uint32_t kEbml = 0x1A45DFA3;
constexpr std::uint32_t kSegment = 0x18538067;
constexpr std::uint32_t kInfo = 0x1549A966;
constexpr std::uint32_t kTimecodeScale = 0x2AD7B1;
constexpr std::uint32_t kDuration = 0x4489;
constexpr std::uint32_t kTracks = 0x1654AE6B;
constexpr std::uint32_t kTrackEntry = 0xAE;
constexpr std::uint32_t kTrackType = 0x83;
constexpr std::uint32_t kVideo = 0xE0;
constexpr std::uint32_t kPixelWidth = 0xB0;
constexpr std::uint32_t kPixelHeight = 0xBA;
constexpr std::uint32_t kCluster = 0x1F43B675;

// Walks the segment's children by their headers and reads only Info and Tracks whole. It stops
// once both have told what is needed, or at the first cluster. A missing Info leaves the duration
// at 0; a missing video size is an error.
fnd::Result<VideoFileInfo> probeMatroska(const File& file, const std::filesystem::path& path) {
    // A header is at most 12 bytes: a 4-byte id and an 8-byte size.
    const auto headerAt = [&](std::uint64_t at) -> std::optional<Element> {
        // The inner min keeps the subtraction from wrapping when `at` lies past the end;
        // File::read then refuses the offset.
        auto bytes = file.read(at, std::min<std::uint64_t>(12, file.size() - std::min(at, file.size())));
        if (!bytes) return std::nullopt;
        auto e = elementAt({bytes->data(), bytes->size()}, 0);
        // From here on the body is a file offset, as the walk below expects.
        if (e) e->body += at;
        return e;
    };
    auto ebml = headerAt(0);
    // The segment is found by skipping this element, which needs a known size.
    if (!ebml || ebml->id != kEbml || ebml->size == kUnknownSize) return notAVideo(path, "no EBML header");
    auto segment = headerAt(ebml->body + ebml->size);
    if (!segment || segment->id != kSegment) return notAVideo(path, "no segment");
    // A segment of unknown size is taken to reach the end of the file, and one that claims more
    // than the file holds is cut to it.
    const std::uint64_t segmentEnd =
        segment->size == kUnknownSize ? file.size() : std::min(file.size(), segment->body + segment->size);

    std::optional<double> duration;
    double timecodeScale = 1e6;  // nanoseconds per tick
    std::optional<std::pair<int, int>> size;
    bool sawInfo = false;
    std::size_t walked = 0;
    for (std::uint64_t at = segment->body; at < segmentEnd;) {
        if (walked++ == kMaxEntries) return undecided(path, "too many elements before the headers");
        auto e = headerAt(at);
        if (!e || e->id == kCluster || e->size == kUnknownSize)
            break;  // the headers come before the pictures
        // An element reaching past the segment's end stops the walk; what was found before it
        // still counts.
        if (e->size > segmentEnd - std::min(e->body, segmentEnd)) break;
        if (e->id == kInfo || e->id == kTracks) {
            if (e->size > kMaxHeaderBytes) return undecided(path, "header too large");
            auto bytes = file.read(e->body, e->size);
            if (!bytes) break;
            const Bytes body{bytes->data(), bytes->size()};
            for (const auto& c : elementsIn(body)) {
                const Bytes value =
                    body.sub(static_cast<std::size_t>(c.body), static_cast<std::size_t>(c.size));
                if (e->id == kInfo) {
                    sawInfo = true;
                    if (c.id == kTimecodeScale && c.size >= 1 && c.size <= 8) {
                        const auto scale = *value.uint(0, value.size);
                        // A scale of 0 would make every duration 0, so the default of one
                        // millisecond per tick stays.
                        if (scale > 0) timecodeScale = static_cast<double>(scale);
                    } else if (c.id == kDuration) {
                        duration = floatOf(value);
                    }
                    continue;
                }
                // Once a video track has given a size, later tracks are not looked at.
                if (c.id != kTrackEntry || size) continue;
                bool isVideo = false;
                int width = 0;
                int height = 0;
                for (const auto& t : elementsIn(value)) {
                    const Bytes tv =
                        value.sub(static_cast<std::size_t>(t.body), static_cast<std::size_t>(t.size));
                    if (t.id == kTrackType && t.size >= 1 && t.size <= 8) isVideo = *tv.uint(0, tv.size) == 1;
                    if (t.id != kVideo) continue;
                    for (const auto& v : elementsIn(tv)) {
                        // uint() answers nothing for other widths, and its result is dereferenced
                        // without a check.
                        if (v.size < 1 || v.size > 8) continue;
                        const auto n =
                            *tv.sub(static_cast<std::size_t>(v.body), static_cast<std::size_t>(v.size))
                                 .uint(0, static_cast<std::size_t>(v.size));
                        // A side above 65536 is ignored and stays 0, which also keeps the casts
                        // below within an int.
                        if (n > 1u << 16) continue;
                        if (v.id == kPixelWidth) width = static_cast<int>(n);
                        if (v.id == kPixelHeight) height = static_cast<int>(n);
                    }
                }
                // Tested only after all children are read, since the track type may come after the
                // video element.
                if (isVideo && width > 0 && height > 0) size = std::make_pair(width, height);
            }
        }
        if (sawInfo && size) break;
        at = e->body + e->size;
    }
    // Error 5 and not 4: the walk may have stopped before reaching the tracks, so their absence is
    // not proven.
    if (!size) return undecided(path, "no video track before the pictures");
    VideoFileInfo info;
    info.pixelWidth = size->first;
    info.pixelHeight = size->second;
    // Scaled only here, because the duration may come before the scale in Info: 10000 ticks of
    // 1000000 ns are 10 seconds. The comparisons also drop NaN and infinity.
    if (duration && *duration > 0 && *duration < 1e18) info.duration = *duration * timecodeScale / 1e9;
    return info;
}

}  // namespace

fnd::Result<VideoFileInfo> probeVideoFile(const std::filesystem::path& path) {
    const File file(path);
    // Must come before usable(), which is false for this case too and would report a passing
    // shortage as a file that is no video.
    if (file.openableLater()) {
        return fnd::makeError("media", 6,
                              "reading " + path.string() + ": cannot be opened now: " + file.openError());
    }
    if (!file.usable()) return notAVideo(path, "no regular file");
    if (file.size() < 8) return notAVideo(path, "too short");
    auto magic = file.read(0, 4);
    if (!magic) return notAVideo(path, "unreadable");
    // Only the EBML id chooses Matroska. Everything else goes to the box walk, which itself
    // rejects what is not MP4.
    if (Bytes{magic->data(), magic->size()}.uint(0, 4) == kEbml) return probeMatroska(file, path);
    return probeIsoBoxes(file, path);
}

}  // namespace media

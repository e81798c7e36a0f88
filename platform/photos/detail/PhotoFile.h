// Reading what the library needs from a photo file without decoding its
// pixels: upright size, EXIF orientation, the moment it was taken, its type;
// and from a video file its picture size and duration (from the container's
// headers; no picture is decoded). Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Clock.h"
#include "foundation/Result.h"
#include "media/VideoFile.h"

namespace media::detail {

struct PhotoFileInfo {
    int pixelWidth = 0;  // upright
    int pixelHeight = 0;
    int orientation = 1;               // EXIF value, 1..8
    std::optional<fnd::Date> takenAt;  // EXIF DateTimeOriginal, else DateTime
    std::string dataUti;
    bool video = false;
    double duration = 0;  // seconds, videos only
};

bool isPhotoFileName(const std::filesystem::path& path);
// .mp4, .m4v, .mov and .webm.
bool isVideoFileName(const std::filesystem::path& path);
bool isLibraryFileName(const std::filesystem::path& path);
std::string dataUtiForPath(const std::filesystem::path& path);

// The widest a photo of the library is asked for (the app's largest request, three times a
// 600-point photo): a photo is listed only when its decode at this width (or its own, if less)
// is within the picture loader's limits.
inline constexpr int kLargestScaledWidth = 2048;

// A file that cannot be opened now (too few descriptors, no memory: fnd::isPassingOpenError)
// is an error ("media.photos", kCannotBeReadNow): it may read later, and says nothing of the file.
inline constexpr std::int64_t kCannotBeReadNow = 8;

// A broken or unreadable file is an error ("media.photos", 2); one that cannot be opened now,
// kCannotBeReadNow. Videos have no EXIF date. A video whose headers do not tell is opened by the
// decoder, waiting at most `decoderSeconds` (none: the video is an error).
[[nodiscard]] fnd::Result<PhotoFileInfo> readPhotoFileInfo(const std::filesystem::path& path,
                                                           double decoderSeconds = kVideoOpenTimeout);

// "2019:05:03 10:20:30" as libvips shows it (its own description may follow),
// read in `offset` ("+02:00") when given, else in the device time zone.
std::optional<fnd::Date> parseExifDate(std::string_view dateTime, std::string_view offset);

// The file's modification time, to the nanosecond.
std::optional<fnd::Date> fileModificationDate(const std::filesystem::path& path);

}  // namespace media::detail

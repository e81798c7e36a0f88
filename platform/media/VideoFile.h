// Reading a video file without playing it: its picture size, its duration and its first
// picture (the cover a library shows for it), through GStreamer; or the size and duration
// alone from the container's headers. Blocking; any thread but
// the main one is the right place (a file is opened and one picture decoded).
#pragma once

#include <filesystem>

#include "foundation/Result.h"
#include "graphics/Image.h"

namespace media {

struct VideoFileInfo {
    int pixelWidth = 0;
    int pixelHeight = 0;
    double duration = 0;  // seconds; 0 when the file does not tell
    gfx::ImagePtr cover;  // the first picture, at the video's own size
};

// The longest readVideoFile waits for a file to open by default.
inline constexpr double kVideoOpenTimeout = 10;

// A file that cannot be opened, has no video, or does not open within `timeoutSeconds` is an
// error ("media", 4).
[[nodiscard]] fnd::Result<VideoFileInfo> readVideoFile(const std::filesystem::path& path,
                                                       double timeoutSeconds = kVideoOpenTimeout);

// The picture size and duration from the container's headers alone (MP4 / QuickTime boxes,
// Matroska / WebM elements), without decoding: a few reads of a few bytes, so a library of
// thousands of videos lists quickly. No cover. An error ("media", 4) for a file that is no such
// container or has no video track; ("media", 5) for one whose headers do not tell (an unusual
// layout, or more than a few thousand boxes or elements to walk at one level), which
// readVideoFile can still read; ("media", 6) for a file that cannot be opened now (too few
// descriptors, no memory: fnd::isPassingOpenError), which may read later. Any thread.
[[nodiscard]] fnd::Result<VideoFileInfo> probeVideoFile(const std::filesystem::path& path);

// The "file://" address GStreamer and the player take for a local file.
[[nodiscard]] std::string fileURL(const std::filesystem::path& path);

}  // namespace media

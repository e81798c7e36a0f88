// Reading a video file without playing it: its picture size, its duration and its first
// picture (the cover a library shows for it), through GStreamer. Blocking; any thread but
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

// A file that cannot be opened, has no video, or does not answer within a few seconds is an
// error ("media", 4).
[[nodiscard]] fnd::Result<VideoFileInfo> readVideoFile(const std::filesystem::path& path);

// The "file://" address GStreamer and the player take for a local file.
[[nodiscard]] std::string fileURL(const std::filesystem::path& path);

}  // namespace media

#include "photos/detail/PhotoFile.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <sys/stat.h>

#include "foundation/DateFormatter.h"
#include "graphics/Image.h"
#include "log/Log.h"
#include "media/VideoFile.h"

namespace media::detail {
namespace {

std::string lowerExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// libvips shows an EXIF text as "value (value, ASCII, n components, n bytes)".
std::string_view exifValue(std::string_view shown) {
    auto cut = shown.find(" (");
    if (cut != std::string_view::npos) shown = shown.substr(0, cut);
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\0')) shown.remove_suffix(1);
    return shown;
}

// (The reader's message names the file.)
fnd::Error cannotBeReadNow(const fnd::Error& why) {
    return fnd::makeError("media.photos", kCannotBeReadNow, why.message);
}

}  // namespace

bool isPhotoFileName(const std::filesystem::path& path) {
    const std::string ext = lowerExtension(path);
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".gif";
}

bool isVideoFileName(const std::filesystem::path& path) {
    const std::string ext = lowerExtension(path);
    return ext == ".mp4" || ext == ".m4v" || ext == ".mov" || ext == ".webm";
}

bool isLibraryFileName(const std::filesystem::path& path) {
    return isPhotoFileName(path) || isVideoFileName(path);
}

std::string dataUtiForPath(const std::filesystem::path& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".mp4" || ext == ".m4v") return "public.mpeg-4";
    if (ext == ".mov") return "com.apple.quicktime-movie";
    if (ext == ".webm") return "org.webmproject.webm";
    if (ext == ".png") return "public.png";
    if (ext == ".gif") return "com.compuserve.gif";
    return "public.jpeg";
}

std::optional<fnd::Date> parseExifDate(std::string_view dateTime, std::string_view offset) {
    dateTime = exifValue(dateTime);
    offset = exifValue(offset);
    // Cameras that do not know the time write blanks or zeros.
    if (dateTime.size() < 19 || dateTime.starts_with("0000")) return std::nullopt;
    fnd::DateFormatter formatter("yyyy:MM:dd HH:mm:ss");
    const bool hasOffset = offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') && offset[3] == ':';
    if (hasOffset) formatter.setTimeZoneId("GMT" + std::string(offset));
    return formatter.parse(dateTime.substr(0, 19));
}

std::optional<fnd::Date> fileModificationDate(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return fnd::Date(static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9);
}

fnd::Result<PhotoFileInfo> readPhotoFileInfo(const std::filesystem::path& path, double decoderSeconds) {
    if (isVideoFileName(path)) {
        // The headers tell the size and duration; the first picture is decoded when a cell
        // asks for it. Only a file whose headers do not tell goes through the decoder here.
        auto video = probeVideoFile(path);
        if (!video && video.error().code == 6) return cannotBeReadNow(video.error());
        if (!video && video.error().code == 5) video = readVideoFile(path, decoderSeconds);
        if (!video) {
            return fnd::makeError("media.photos", 2,
                                  "reading video " + path.filename().string() + ": " + video.error().message);
        }
        PhotoFileInfo info;
        info.pixelWidth = video->pixelWidth;
        info.pixelHeight = video->pixelHeight;
        info.video = true;
        info.duration = video->duration;
        info.dataUti = dataUtiForPath(path);
        return info;
    }
    // One open of the file through the checked loader: only the formats it takes (an SVG or TIFF
    // named .jpg is left out unopened), and only a picture it can show and send scaled within
    // its limits (a progressive JPEG or an interlaced PNG whose decoder would hold past the
    // decode peak is left out, as a broken photo is). No pixel is decoded here.
    static const std::string kFields[] = {"exif-ifd2-DateTimeOriginal", "exif-ifd2-OffsetTimeOriginal",
                                          "exif-ifd0-DateTime", "exif-ifd2-OffsetTime"};
    auto header = gfx::readPictureFileHeader(path, kLargestScaledWidth, kFields);
    if (!header && header.error().code == 4) return cannotBeReadNow(header.error());
    if (!header) return fnd::makeError("media.photos", 2, header.error().message);
    const auto field = [&](std::size_t i) { return header->fields[i].second; };
    PhotoFileInfo info;
    info.orientation = static_cast<int>(header->orientation);
    const bool quarterTurn = info.orientation >= 5;
    info.pixelWidth = quarterTurn ? header->pixelHeight : header->pixelWidth;
    info.pixelHeight = quarterTurn ? header->pixelWidth : header->pixelHeight;
    info.takenAt = parseExifDate(field(0), field(1));
    if (!info.takenAt) info.takenAt = parseExifDate(field(2), field(3));
    info.dataUti = dataUtiForPath(path);
    return info;
}

}  // namespace media::detail

#include "photos/detail/PhotoFile.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <sys/stat.h>
#include <vips/vips8>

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

std::string stringField(vips::VImage& image, const char* name) {
    if (image.get_typeof(name) == 0) return {};
    try {
        return std::string(exifValue(image.get_string(name)));
    } catch (const vips::VError&) {
        vips_error_clear();
        return {};
    }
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
    // Only the formats the picture loader takes: an SVG or TIFF named .jpg is left out unopened.
    if (auto format = gfx::checkPictureFile(path); !format) {
        return fnd::makeError("media.photos", 2, format.error().message);
    }
    try {
        // Opening reads the header only; no pixel is decoded here.
        vips::VImage image = vips::VImage::new_from_file(
            path.c_str(), vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        PhotoFileInfo info;
        info.orientation = 1;
        if (image.get_typeof(VIPS_META_ORIENTATION) != 0) {
            const int o = image.get_int(VIPS_META_ORIENTATION);
            if (o >= 1 && o <= 8) info.orientation = o;
        }
        const bool quarterTurn = info.orientation >= 5;
        info.pixelWidth = quarterTurn ? image.height() : image.width();
        info.pixelHeight = quarterTurn ? image.width() : image.height();
        if (image.get_typeof("page-height") != 0) {  // a GIF's frames are stacked: one frame's height
            const int pageHeight = image.get_int("page-height");
            if (pageHeight > 0 && pageHeight < image.height()) info.pixelHeight = pageHeight;
        }
        info.takenAt = parseExifDate(stringField(image, "exif-ifd2-DateTimeOriginal"),
                                     stringField(image, "exif-ifd2-OffsetTimeOriginal"));
        if (!info.takenAt) {
            info.takenAt = parseExifDate(stringField(image, "exif-ifd0-DateTime"),
                                         stringField(image, "exif-ifd2-OffsetTime"));
        }
        info.dataUti = dataUtiForPath(path);
        return info;
    } catch (const vips::VError& e) {
        std::string msg = e.what();
        while (!msg.empty() && msg.back() == '\n') msg.pop_back();
        vips_error_clear();
        return fnd::makeError("media.photos", 2, "reading photo " + path.filename().string() + ": " + msg);
    }
}

}  // namespace media::detail

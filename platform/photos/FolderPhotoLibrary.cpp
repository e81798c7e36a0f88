#include "photos/FolderPhotoLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "foundation/SharedFrom.h"
#include "log/Log.h"
#include "media/VideoFile.h"
#include "photos/detail/PhotoFile.h"

namespace media {
namespace fs = std::filesystem;

namespace {

constexpr double kRecentlyAddedSeconds = 30 * 24 * 3600.0;

std::uint64_t fnv1a(std::string_view text, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// The platform's shape, "8-4-4-4-12 hex/L0/001", from a stable key.
std::string identifierFromKey(std::string_view key, std::string_view suffix) {
    const std::uint64_t a = fnv1a(key, 0xcbf29ce484222325ULL);
    const std::uint64_t b = fnv1a(key, a ^ 0x9e3779b97f4a7c15ULL);
    char buf[64];
    using U = unsigned long long;
    std::snprintf(buf, sizeof buf, "%08llX-%04llX-%04llX-%04llX-%012llX", U{a >> 32}, U{(a >> 16) & 0xffff},
                  U{a & 0xffff}, U{b >> 48}, U{b & 0xffffffffffffULL});
    return std::string(buf) + std::string(suffix);
}

bool isHidden(const fs::path& p) {
    const std::string name = p.filename().string();
    return !name.empty() && name[0] == '.';
}

const char* const kAssetSuffix = "/L0/001";

fnd::Result<gfx::ImagePtr> coverOfVideo(const fs::path& path, int width) {
    auto video = readVideoFile(path);
    if (!video) return video.error();
    if (video->cover->pixelWidth() <= width) return video->cover;
    return video->cover->scaledToWidth(width);
}
const char* const kCollectionSuffix = "/L0/040";

}  // namespace

std::string FolderPhotoLibrary::localIdentifierForPath(const fs::path& relativePath) {
    return identifierFromKey("photo:" + relativePath.generic_string(), kAssetSuffix);
}

FolderPhotoLibrary::FolderPhotoLibrary(PrivateTag, fs::path folder, AuthorizationStatus status)
    : folder_(std::move(folder)) {
    setStatus(status);
}

fnd::Result<std::shared_ptr<FolderPhotoLibrary>> FolderPhotoLibrary::open(fs::path folder,
                                                                          AuthorizationStatus status,
                                                                          double decoderSeconds) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return fnd::makeError("media.photos", 1,
                              "photo folder " + folder.string() + " is not a readable folder");
    }
    auto library = std::make_shared<FolderPhotoLibrary>(PrivateTag{}, std::move(folder), status);
    library->decoderSeconds_ = decoderSeconds;
    // Begun here, so that a fetch made before the worker starts waits too.
    library->beginListing();
    dispatch::global(dispatch::QoS::UserInitiated).async([library] {
        {
            std::lock_guard listing(library->listingMutex_);
            if (auto listed = library->listNow(); !listed.ok()) {
                VLOG_WARN("photo library: {}", listed.error().message);
            }
        }
        library->endListing();
    });
    return library;
}

fnd::Status FolderPhotoLibrary::reload() {
    std::lock_guard listing(listingMutex_);
    beginListing();
    auto listed = listNow();
    endListing();
    return listed;
}

void FolderPhotoLibrary::addFile(const fs::path& path, const std::string& album,
                                 const detail::PhotoFileInfo& info) {
    const fs::path relative = path.lexically_relative(folder_);
    auto asset = std::make_shared<Asset>();
    asset->localIdentifier = localIdentifierForPath(relative);
    asset->mediaType = info.video ? MediaType::Video : MediaType::Image;
    asset->duration = info.duration;
    asset->pixelWidth = info.pixelWidth;
    asset->pixelHeight = info.pixelHeight;
    asset->creationDate = info.takenAt ? info.takenAt : detail::fileModificationDate(path);

    std::vector<std::string> collections;
    if (auto roll = collectionWithTitle(CollectionType::SmartAlbum, kCameraRollTitle)) {
        collections.push_back(roll->localIdentifier);
    }
    if (asset->creationDate &&
        fnd::Clock::current().unixNow() - asset->creationDate->timeIntervalSince1970() <
            kRecentlyAddedSeconds) {
        if (auto recent = collectionWithTitle(CollectionType::SmartAlbum, kRecentlyAddedTitle)) {
            collections.push_back(recent->localIdentifier);
        }
    }
    if (info.video) {
        if (auto videos = collectionWithTitle(CollectionType::SmartAlbum, kVideosTitle)) {
            collections.push_back(videos->localIdentifier);
        }
    }
    if (!album.empty()) {
        if (auto a = collectionWithTitle(CollectionType::Album, album))
            collections.push_back(a->localIdentifier);
    }
    {
        std::lock_guard lock(filesMutex_);
        files_[asset->localIdentifier] = File{path, info.orientation, info.dataUti, info.video};
    }
    addAsset(std::move(asset), collections);
}

fnd::Status FolderPhotoLibrary::listNow() {
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) {
        return fnd::makeError("media.photos", 1,
                              "photo folder " + folder_.string() + " is not a readable folder");
    }
    struct Found {
        fs::path path;
        std::string album;
        detail::PhotoFileInfo info;
        std::optional<fnd::Date> date;
    };
    std::vector<Found> found;
    std::vector<std::string> albums;
    for (const auto& top :
         fs::directory_iterator(folder_, fs::directory_options::skip_permission_denied, ec)) {
        if (isHidden(top.path())) continue;
        if (top.is_directory(ec)) {
            albums.push_back(top.path().filename().string());
            fs::recursive_directory_iterator it(top.path(), fs::directory_options::skip_permission_denied,
                                                ec),
                end;
            for (; it != end; it.increment(ec)) {
                if (ec) break;
                if (isHidden(it->path())) {
                    if (it->is_directory(ec)) it.disable_recursion_pending();
                    continue;
                }
                if (it->is_regular_file(ec) && detail::isLibraryFileName(it->path())) {
                    found.push_back({it->path(), albums.back(), {}, {}});
                }
            }
        } else if (top.is_regular_file(ec) && detail::isLibraryFileName(top.path())) {
            found.push_back({top.path(), "", {}, {}});
        }
    }
    if (ec) return fnd::makeError("media.photos", 1, "reading photo folder: " + ec.message());
    std::sort(albums.begin(), albums.end());

    clearCatalog();
    {
        std::lock_guard lock(filesMutex_);
        files_.clear();
    }
    const auto smart = [&](int subtype, const char* title) {
        addCollection({identifierFromKey(std::string("smart:") + title, kCollectionSuffix),
                       CollectionType::SmartAlbum, subtype, title});
    };
    smart(CollectionSubtype::SmartAlbumUserLibrary, kCameraRollTitle);
    smart(CollectionSubtype::SmartAlbumRecentlyAdded, kRecentlyAddedTitle);
    smart(CollectionSubtype::SmartAlbumVideos, kVideosTitle);
    for (const auto& title : albums) {
        addCollection({identifierFromKey("album:" + title, kCollectionSuffix), CollectionType::Album,
                       CollectionSubtype::AlbumRegular, title});
    }

    // The camera roll lists the oldest first, as the platform keeps it.
    const auto decoderDeadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(decoderSeconds_);
    std::erase_if(found, [&](Found& f) {
        const std::chrono::duration<double> left = decoderDeadline - std::chrono::steady_clock::now();
        auto info = detail::readPhotoFileInfo(f.path, std::max(0.0, left.count()));
        if (!info) {
            VLOG_WARN("photo library: skipping {}", info.error().message);
            return true;
        }
        f.info = *info;
        f.date = info->takenAt ? info->takenAt : detail::fileModificationDate(f.path);
        return false;
    });
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        const auto da = a.date.value_or(fnd::Date::distantPast());
        const auto db = b.date.value_or(fnd::Date::distantPast());
        return da != db ? da < db : a.path < b.path;
    });
    for (const auto& f : found) addFile(f.path, f.album, f.info);
    // (Not through a fetch: fetches wait for this listing to end.)
    VLOG_INFO("photo library: {} photos, {} albums in {}", found.size(), albums.size(), folder_.string());
    return {};
}

std::optional<FolderPhotoLibrary::File> FolderPhotoLibrary::fileOf(const std::string& localIdentifier) const {
    std::lock_guard lock(filesMutex_);
    auto it = files_.find(localIdentifier);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::optional<fs::path> FolderPhotoLibrary::pathOfAsset(const std::string& localIdentifier) const {
    auto f = fileOf(localIdentifier);
    if (!f) return std::nullopt;
    return f->path;
}

void FolderPhotoLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> onAnswer) {
    const AuthorizationStatus status = authorizationStatus();
    dispatch::main().async([onAnswer = std::move(onAnswer), status] {
        if (onAnswer) onAnswer(status);
    });
}

ImageRequestId FolderPhotoLibrary::requestPlayerItem(const AssetPtr& asset, PlayerItemHandler onResult) {
    if (!asset) return kInvalidImageRequestId;
    const ImageRequestId id = beginRequest();
    auto file = fileOf(asset->localIdentifier);
    const bool playable = file && file->video && authorizationStatus() == AuthorizationStatus::Authorized;
    deliverOnMain(id, true,
                  [onResult = std::move(onResult), playable, path = file ? file->path : fs::path()] {
                      ImageInfo info;
                      if (!playable) {
                          info.error = fnd::makeError("media.photos", 6, "no such video in the library");
                          if (onResult) onResult(*info.error, info);
                          return;
                      }
                      if (onResult) onResult(PlayerItem::create(fileURL(path)), info);
                  });
    return id;
}

ImageRequestId FolderPhotoLibrary::requestImage(const AssetPtr& asset, PixelSize targetSize,
                                                ContentMode contentMode, const ImageRequestOptions& options,
                                                ImageResultHandler onResult) {
    if (!asset) return kInvalidImageRequestId;
    const ImageRequestId id = beginRequest();
    auto handler = std::make_shared<ImageResultHandler>(std::move(onResult));
    const auto fail = [this, id, handler](fnd::Error error) {
        deliverOnMain(id, true, [handler, error = std::move(error)] {
            ImageInfo info;
            info.error = error;
            if (*handler) (*handler)(nullptr, info);
        });
    };
    auto file = fileOf(asset->localIdentifier);
    if (!file || authorizationStatus() != AuthorizationStatus::Authorized) {
        fail(fnd::makeError("media.photos", 3, "no such photo in the library"));
        return id;
    }
    const PixelSize finalSize = finalImageSize(*asset, targetSize, contentMode);
    std::optional<PixelSize> preview = degradedImageSize(finalSize);
    if (options.deliveryMode == DeliveryMode::HighQualityFormat) preview.reset();
    const bool fastOnly = options.deliveryMode == DeliveryMode::FastFormat;

    auto weak = fnd::weakFrom(this);
    dispatch::global(dispatch::QoS::UserInitiated)
        .async([weak, id, handler, path = file->path, video = file->video, finalSize, preview, fastOnly] {
            auto self = weak.lock();
            if (!self || !self->isLive(id)) return;
            const auto deliver = [&](const fnd::Result<gfx::ImagePtr>& image, bool degraded, bool last) {
                ImageInfo info;
                info.degraded = degraded;
                gfx::ImagePtr pixels;
                if (image) {
                    pixels = *image;
                } else {
                    info.degraded = false;
                    info.error = image.error();
                }
                self->deliverOnMain(id, last || !image, [handler, pixels, info] {
                    if (*handler) (*handler)(pixels, info);
                });
                return image.ok();
            };
            // One decode of the file: the preview is scaled from the final image (a second
            // shrink-on-load of a 12-megapixel file would double a grid's work).
            // A video's picture is its first frame.
            auto final = video ? coverOfVideo(path, finalSize.width)
                               : gfx::Image::fromFileScaledToWidth(path, finalSize.width);
            if (preview) {
                fnd::Result<gfx::ImagePtr> small =
                    final.ok() ? (*final)->scaledToWidth(preview->width) : final;
                if (!deliver(small, true, fastOnly)) return;
                if (fastOnly) return;
                if (!self->isLive(id)) return;  // cancelled while the preview was made
            }
            deliver(final, false, true);
        });
    return id;
}

ImageRequestId FolderPhotoLibrary::requestImageData(const AssetPtr& asset,
                                                    const ImageRequestOptions& /*options*/,
                                                    ImageDataHandler onResult) {
    if (!asset) return kInvalidImageRequestId;
    const ImageRequestId id = beginRequest();
    auto handler = std::make_shared<ImageDataHandler>(std::move(onResult));
    auto file = fileOf(asset->localIdentifier);
    // A video's bytes are not image data (and would be read whole into memory).
    if (!file || file->video || authorizationStatus() != AuthorizationStatus::Authorized) {
        deliverOnMain(id, true, [handler] {
            ImageInfo info;
            info.error = fnd::makeError("media.photos", 3, "no such photo in the library");
            if (*handler) (*handler)(*info.error, info);
        });
        return id;
    }
    auto weak = fnd::weakFrom(this);
    dispatch::global(dispatch::QoS::UserInitiated).async([weak, id, handler, file = *file] {
        auto self = weak.lock();
        if (!self || !self->isLive(id)) return;
        auto text = fnd::readFile(file.path);
        ImageInfo info;
        auto result = [&]() -> fnd::Result<ImageData> {
            if (!text) return text.error();
            ImageData data;
            data.bytes.assign(text->begin(), text->end());
            data.dataUti = file.dataUti;
            data.orientation = file.orientation;
            return data;
        }();
        if (!result) info.error = result.error();
        self->deliverOnMain(id, true, [handler, result = std::move(result), info]() mutable {
            if (*handler) (*handler)(std::move(result), info);
        });
    });
    return id;
}

void FolderPhotoLibrary::saveImageData(std::vector<std::uint8_t> jpegData, SaveHandler onDone) {
    auto handler = std::make_shared<SaveHandler>(std::move(onDone));
    const auto answer = [handler](fnd::Result<std::string> result) {
        dispatch::main().async([handler, result = std::move(result)]() mutable {
            if (!result) VLOG_WARN("photo library: saving failed: {}", result.error().message);
            if (*handler) (*handler)(std::move(result));
        });
    };
    if (authorizationStatus() != AuthorizationStatus::Authorized) {
        answer(fnd::makeError("media.photos", 4, "the photo library is not authorised"));
        return;
    }
    const double now = fnd::Clock::current().unixNow();
    auto weak = fnd::weakFrom(this);
    dispatch::global(dispatch::QoS::UserInitiated).async([weak, answer, data = std::move(jpegData), now] {
        auto self = weak.lock();
        if (!self) return;
        // The bytes are kept as they came once a small shrink-on-load decode shows them sound: a
        // camera's 48-megapixel shot is never decoded whole, and the library shows it scaled.
        constexpr int kCheckWidth = 64;
        if (auto checked = gfx::Image::decodeScaledToWidth(data, kCheckWidth); !checked) {
            answer(checked.error().withContext("saving photo"));
            return;
        }
        fs::path path;
        std::error_code ec;
        for (int n = 1;; ++n) {
            path = self->folder_ / ("IMG_" + std::to_string(static_cast<std::int64_t>(now)) + "_" +
                                    std::to_string(n) + ".jpg");
            if (!fs::exists(path, ec)) break;
        }
        const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
        if (auto written = fnd::writeFileAtomically(path, bytes); !written) {
            answer(written.error().withContext("saving photo"));
            return;
        }
        // The file's time is the creation date on the next run, so it records when it was saved.
        const struct timespec times[2] = {
            {static_cast<time_t>(now),
             static_cast<long>((now - static_cast<double>(static_cast<time_t>(now))) * 1e9)},
            {static_cast<time_t>(now),
             static_cast<long>((now - static_cast<double>(static_cast<time_t>(now))) * 1e9)}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        dispatch::main().async([weak, path, answer] {
            auto self = weak.lock();
            if (!self) return;
            auto info = detail::readPhotoFileInfo(path);
            if (!info) {
                answer(info.error().withContext("saving photo"));
                return;
            }
            self->addFile(path, "", *info);
            const std::string id = localIdentifierForPath(path.lexically_relative(self->folder_));
            if (self->assetWithIdentifier(id)) {
                answer(id);
            } else {
                answer(fnd::makeError("media.photos", 2, "the saved photo cannot be read back"));
            }
        });
    });
}

}  // namespace media

#include "photos/FolderPhotoLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>

#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "foundation/SharedFrom.h"
#include "foundation/Testing.h"
#include "graphics/DecodeQueue.h"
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

// Set when the process exits: a listing still running stops at its next file.
std::atomic<bool> processEnding{false};

fnd::Result<gfx::ImagePtr> coverOfVideo(const fs::path& path, int width) {
    auto video = readVideoFile(path);
    if (!video) return video.error();
    if (video->cover->pixelWidth() <= width) return video->cover;
    return video->cover->scaledToWidth(width);
}
const char* const kCollectionSuffix = "/L0/040";

std::string smartIdentifier(const char* title) {
    return identifierFromKey(std::string("smart:") + title, kCollectionSuffix);
}

std::string albumIdentifier(const std::string& title) {
    return identifierFromKey("album:" + title, kCollectionSuffix);
}

std::vector<AssetCollection> smartCollections() {
    return {{smartIdentifier(kCameraRollTitle), CollectionType::SmartAlbum,
             CollectionSubtype::SmartAlbumUserLibrary, kCameraRollTitle},
            {smartIdentifier(kRecentlyAddedTitle), CollectionType::SmartAlbum,
             CollectionSubtype::SmartAlbumRecentlyAdded, kRecentlyAddedTitle},
            {smartIdentifier(kVideosTitle), CollectionType::SmartAlbum, CollectionSubtype::SmartAlbumVideos,
             kVideosTitle}};
}

}  // namespace

std::string FolderPhotoLibrary::localIdentifierForPath(const fs::path& relativePath) {
    return identifierFromKey("photo:" + relativePath.generic_string(), kAssetSuffix);
}

FolderPhotoLibrary::FolderPhotoLibrary(PrivateTag, fs::path folder, AuthorizationStatus status)
    : folder_(std::move(folder)) {
    setStatus(status);
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit([] { processEnding = true; }); });
    // There from the start, so that a picker opened before the listing has read anything finds
    // its camera roll, to fill in as the listing reads.
    for (auto c : smartCollections()) addCollection(std::move(c));
}

fnd::Result<std::shared_ptr<FolderPhotoLibrary>> FolderPhotoLibrary::open(fs::path folder,
                                                                          AuthorizationStatus status,
                                                                          double decoderSeconds) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return fnd::makeError("media.photos", 1,
                              "photo folder " + folder.string() + " is not a readable folder");
    }
    return openUnchecked(std::move(folder), status, decoderSeconds);
}

std::shared_ptr<FolderPhotoLibrary> FolderPhotoLibrary::openUnchecked(fs::path folder,
                                                                      AuthorizationStatus status,
                                                                      double decoderSeconds) {
    auto library = std::make_shared<FolderPhotoLibrary>(PrivateTag{}, std::move(folder), status);
    library->decoderSeconds_ = decoderSeconds;
    library->listInBackground();
    return library;
}

void FolderPhotoLibrary::listInBackground() {
    auto library = fnd::sharedFrom(this);
    // Begun here, so that a fetch made before the worker starts waits too; ended when the worker
    // is done with it, or when its task is dropped unrun.
    auto guard = std::make_shared<ListingGuard>(*library);
    dispatch::global(dispatch::QoS::UserInitiated).async([library, guard]() mutable {
        {
            std::lock_guard listing(library->listingMutex_);
            if (auto listed = library->listNowCaught(); !listed.ok() && !library->stopped()) {
                VLOG_WARN("photo library: {}", listed.error().message);
            }
        }
        guard.reset();
    });
}

void FolderPhotoLibrary::scheduleRelisting() {
    relistingDelay_ =
        relistingDelay_ == 0 ? kFirstRelistingDelay : std::min(2 * relistingDelay_, kLongestRelistingDelay);
    if (relistingDue_.exchange(true)) return;
    VLOG_INFO("photo library: not listed whole; listing it again in {} s", relistingDelay_);
    dispatch::main().after(relistingDelay_, [weak = fnd::weakFrom(this)] {
        auto library = weak.lock();
        if (!library) return;
        library->relistingDue_ = false;
        if (!library->stopped()) library->listInBackground();
    });
}

bool FolderPhotoLibrary::isListedWhole() const {
    return listedWhole_.load() && !isListing();
}

fnd::Status FolderPhotoLibrary::reload() {
    std::lock_guard listing(listingMutex_);
    ListingGuard guard(*this);
    auto listed = listNowCaught();
    if (!listed.ok()) VLOG_WARN("photo library: {}", listed.error().message);
    return listed;
}

void FolderPhotoLibrary::stopListing() {
    stopped_ = true;
}

bool FolderPhotoLibrary::stopped() const {
    return stopped_.load() || processEnding.load();
}

namespace {

std::mutex listingHookMutex;
std::function<void(FolderPhotoLibrary::ListingStep, const fs::path&)> listingHook;

void callListingHook(FolderPhotoLibrary::ListingStep step, const fs::path& path) {
    std::function<void(FolderPhotoLibrary::ListingStep, const fs::path&)> hook;
    {
        std::lock_guard lock(listingHookMutex);
        hook = listingHook;
    }
    if (hook) hook(step, path);
}

}  // namespace

void FolderPhotoLibrary::setListingHookForTesting(std::function<void(ListingStep, const fs::path&)> hook) {
    static std::once_flag registered;
    std::call_once(registered, [] {
        fnd::registerTestingReset("media.photos.listing", [] { setListingHookForTesting(nullptr); });
    });
    std::lock_guard lock(listingHookMutex);
    listingHook = std::move(hook);
}

AssetPtr FolderPhotoLibrary::assetOf(const fs::path& path, const detail::PhotoFileInfo& info) const {
    auto asset = std::make_shared<Asset>();
    asset->localIdentifier = localIdentifierForPath(path.lexically_relative(folder_));
    asset->mediaType = info.video ? MediaType::Video : MediaType::Image;
    asset->duration = info.duration;
    asset->pixelWidth = info.pixelWidth;
    asset->pixelHeight = info.pixelHeight;
    asset->creationDate = info.takenAt ? info.takenAt : detail::fileModificationDate(path);
    return asset;
}

std::vector<std::string> FolderPhotoLibrary::collectionsOf(const Asset& asset,
                                                           const std::string& album) const {
    // Identifiers come from titles: no look-up in the catalogue (whose lock comes after the files').
    std::vector<std::string> collections{smartIdentifier(kCameraRollTitle)};
    if (asset.creationDate && fnd::Clock::current().unixNow() - asset.creationDate->timeIntervalSince1970() <
                                  kRecentlyAddedSeconds) {
        collections.push_back(smartIdentifier(kRecentlyAddedTitle));
    }
    if (asset.mediaType == MediaType::Video) collections.push_back(smartIdentifier(kVideosTitle));
    if (!album.empty()) collections.push_back(albumIdentifier(album));
    return collections;
}

void FolderPhotoLibrary::addFile(const fs::path& path, const std::string& album,
                                 const detail::PhotoFileInfo& info) {
    auto asset = assetOf(path, info);
    const auto collections = collectionsOf(*asset, album);
    std::lock_guard lock(filesMutex_);
    files_[asset->localIdentifier] = File{path, info.orientation, info.dataUti, info.video};
    // A listing that runs now may have walked past the folder before the file was written; its
    // result keeps the file all the same.
    if (listing_) savedDuringListing_.push_back(path);
    addAsset(std::move(asset), collections);
}

AssetPtr FolderPhotoLibrary::assetNotListedYet(const std::string& localIdentifier) const {
    fs::path path;
    {
        // What the walk has met so far tells the path of an identifier, and so does the last
        // listing of a file it could not read then; nothing waits for the walk.
        std::lock_guard lock(filesMutex_);
        if (auto it = walked_.find(localIdentifier); it != walked_.end())
            path = it->second;
        else if (auto unread = unreadNow_.find(localIdentifier); unread != unreadNow_.end())
            path = unread->second;
        else
            return nullptr;
    }
    // A photo's header is read at once; a video may need the decoder, which is the listing's.
    if (!detail::isPhotoFileName(path)) return nullptr;
    auto info = detail::readPhotoFileInfo(path);
    if (!info) return nullptr;
    {
        std::lock_guard lock(filesMutex_);
        files_.try_emplace(localIdentifier, File{path, info->orientation, info->dataUti, info->video});
    }
    return assetOf(path, *info);
}

fnd::Status FolderPhotoLibrary::listNowCaught() {
    fnd::Status listed;
    try {
        listed = listNow();
    } catch (const std::exception& e) {
        // Nothing of the walk throws; this is the last guard of the worker thread all the same.
        listed = fnd::makeError("media.photos", 1,
                                std::string("listing the photo folder ended early: ") + e.what());
    }
    {
        std::lock_guard lock(filesMutex_);
        listing_ = false;
        walked_.clear();
        savedDuringListing_.clear();
    }
    // Before the listing's guard ends, so that no one sees it ended and taken as whole.
    listedWhole_ = listed.ok();
    if (listed.ok()) {
        relistingDelay_ = 0;
    } else if (!stopped()) {
        scheduleRelisting();
    }
    noteChanged(true);
    return listed;
}

namespace {

// The entries of one folder, read whole before the walk goes on, so that the walk holds one
// open folder at a time however deep it goes. A read error is left in `ec` (never thrown: the
// walk runs on a worker, where a throw would end the program); what was read before it stays.
std::vector<fs::directory_entry> entriesOf(const fs::path& folder, std::error_code& ec) {
    std::vector<fs::directory_entry> entries;
    constexpr auto options = fs::directory_options::skip_permission_denied;
    for (fs::directory_iterator it(folder, options, ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(*it);
    }
    return entries;
}

}  // namespace

fnd::Status FolderPhotoLibrary::listNow() {
    {
        std::lock_guard lock(filesMutex_);
        listing_ = true;
        walked_.clear();
        savedDuringListing_.clear();
    }
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) {
        return fnd::makeError("media.photos", 1,
                              "photo folder " + folder_.string() + " is not a readable folder");
    }
    const auto stoppedError = [] { return fnd::makeError("media.photos", 7, "the listing was stopped"); };
    noteChanged(true);

    struct Found {
        fs::path path;
        std::string album;
        detail::PhotoFileInfo info;
        std::optional<fnd::Date> date;
        AssetPtr asset;
    };
    std::vector<Found> found;
    std::vector<std::string> albums;
    // The first read error met, if any: what was found before it is listed all the same.
    std::string walkError;
    const auto noteError = [&](const fs::path& where, const std::error_code& error) {
        if (walkError.empty()) walkError = "reading " + where.string() + ": " + error.message();
    };
    struct Folder {
        fs::path path;
        std::string album;  // "" at the top
        int depth = 0;      // 0: the photo folder itself
    };
    // An explicit stack: the walk's memory grows with the depth, its open folders do not.
    std::vector<Folder> folders{{folder_, "", 0}};
    bool tooDeep = false;
    while (!folders.empty()) {
        if (stopped()) return stoppedError();
        const Folder here = std::move(folders.back());
        folders.pop_back();
        std::error_code readError;
        auto entries = entriesOf(here.path, readError);
        // An error ends the walk of that album (or, at the top, of the folder); a folder the walk
        // found inside an album, removed since, ends the album's walk.
        if (readError) {
            noteError(here.depth == 0 ? folder_ : folder_ / here.album, readError);
            if (here.depth > 0) {
                std::erase_if(folders, [&](const Folder& f) { return f.album == here.album; });
            }
        }
        std::vector<Folder> inside;
        for (const auto& entry : entries) {
            const fs::path& path = entry.path();
            callListingHook(ListingStep::Seen, path);
            if (isHidden(path)) continue;
            std::error_code typeError;
            if (entry.is_directory(typeError)) {
                // Below the top, a link to a folder is not followed (it may lead back up).
                if (here.depth > 0 && entry.is_symlink(typeError)) continue;
                const std::string album = here.depth == 0 ? path.filename().string() : here.album;
                if (here.depth == 0) {
                    albums.push_back(album);
                    addCollection({albumIdentifier(album), CollectionType::Album,
                                   CollectionSubtype::AlbumRegular, album});
                }
                if (here.depth + 1 > kMaxFolderDepth) {
                    if (!tooDeep) {
                        VLOG_WARN("photo library: {} is more than {} folders deep; what it holds is left out",
                                  path.string(), kMaxFolderDepth);
                    }
                    tooDeep = true;
                    continue;
                }
                inside.push_back({path, album, here.depth + 1});
            } else if (entry.is_regular_file(typeError) && detail::isLibraryFileName(path)) {
                found.push_back({path, here.album, {}, {}, {}});
                std::lock_guard lock(filesMutex_);
                walked_.emplace(localIdentifierForPath(path.lexically_relative(folder_)), path);
            }
        }
        // In the order met: the stack gives the last pushed first.
        folders.insert(folders.end(), std::make_move_iterator(inside.rbegin()),
                       std::make_move_iterator(inside.rend()));
    }
    std::sort(albums.begin(), albums.end());

    // Photos first: their headers are quick, and a row asking for one by identifier while the
    // listing runs finds it read, however long the videos after them take.
    std::stable_partition(found.begin(), found.end(),
                          [](const Found& f) { return !detail::isVideoFileName(f.path); });
    const auto decoderDeadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(decoderSeconds_);
    bool stoppedWhileReading = false;
    // Left out of this listing for a reason that may pass (too few descriptors): the library is
    // not listed whole, and they are read again at the next listing or when asked for.
    std::map<std::string, fs::path> unreadNow;
    std::erase_if(found, [&](Found& f) {
        if (stoppedWhileReading || (stoppedWhileReading = stopped())) return true;
        callListingHook(ListingStep::Reading, f.path);
        const std::chrono::duration<double> left = decoderDeadline - std::chrono::steady_clock::now();
        auto info = detail::readPhotoFileInfo(f.path, std::max(0.0, left.count()));
        callListingHook(ListingStep::Read, f.path);
        if (!info && info.error().code == detail::kCannotBeReadNow) {
            VLOG_WARN("photo library: {}; it is read again later", info.error().message);
            unreadNow.emplace(localIdentifierForPath(f.path.lexically_relative(folder_)), f.path);
            return true;
        }
        if (!info) {
            VLOG_WARN("photo library: skipping {}", info.error().message);
            return true;
        }
        f.info = *info;
        f.asset = assetOf(f.path, f.info);
        f.date = f.asset->creationDate;
        // Fetches answer it from now on; the change notification tells the screens.
        const auto collections = collectionsOf(*f.asset, f.album);
        {
            std::lock_guard lock(filesMutex_);
            files_.insert_or_assign(f.asset->localIdentifier,
                                    File{f.path, info->orientation, info->dataUti, info->video});
            addAsset(f.asset, collections);
        }
        noteChanged(false);
        return false;
    });
    if (stoppedWhileReading) return stoppedError();
    // The camera roll lists the oldest first, as the platform keeps it.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        const auto da = a.date.value_or(fnd::Date::distantPast());
        const auto db = b.date.value_or(fnd::Date::distantPast());
        return da != db ? da < db : a.path < b.path;
    });

    std::vector<AssetCollection> collections = smartCollections();
    for (const auto& title : albums) {
        collections.push_back(
            {albumIdentifier(title), CollectionType::Album, CollectionSubtype::AlbumRegular, title});
    }
    std::vector<Entry> entries;
    entries.reserve(found.size());
    std::map<std::string, File> files;
    for (auto& f : found) {
        files.emplace(f.asset->localIdentifier,
                      File{f.path, f.info.orientation, f.info.dataUti, f.info.video});
        auto in = collectionsOf(*f.asset, f.album);
        entries.push_back({std::move(f.asset), std::move(in)});
    }
    std::size_t count = 0;
    const std::size_t unread = unreadNow.size();
    {
        // One step with the saves: a photo saved while the listing ran (after its walk passed the
        // folder) stays in the library, at the end of the camera roll, as a save puts it.
        std::lock_guard lock(filesMutex_);
        for (const auto& path : savedDuringListing_) {
            const std::string id = localIdentifierForPath(path.lexically_relative(folder_));
            auto file = files_.find(id);
            auto asset = assetWithIdentifier(id);
            if (file == files_.end() || !asset || files.contains(id)) continue;
            files.emplace(id, file->second);
            entries.push_back({asset, collectionsOf(*asset, "")});
        }
        count = entries.size();
        files_.swap(files);
        unreadNow_.swap(unreadNow);
        replaceCatalog(std::move(collections), std::move(entries));
    }
    VLOG_INFO("photo library: {} photos, {} albums in {}", count, albums.size(), folder_.string());
    if (!walkError.empty()) {
        return fnd::makeError("media.photos", 1, walkError + "; listed what was found before it");
    }
    if (unread > 0) {
        return fnd::makeError(
            "media.photos", detail::kCannotBeReadNow,
            std::to_string(unread) + " files of the photo folder could not be read now; listed the rest");
    }
    return {};
}

std::optional<FolderPhotoLibrary::File> FolderPhotoLibrary::fileOf(const std::string& localIdentifier) const {
    std::lock_guard lock(filesMutex_);
    if (auto it = files_.find(localIdentifier); it != files_.end()) return it->second;
    return std::nullopt;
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
    gfx::DecodeQueue::shared().async([weak, id, handler, path = file->path, video = file->video, finalSize,
                                      preview, fastOnly] {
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
            fnd::Result<gfx::ImagePtr> small = final.ok() ? (*final)->scaledToWidth(preview->width) : final;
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

ImageRequestId FolderPhotoLibrary::requestImageDataLength(const AssetPtr& asset,
                                                          ImageDataLengthHandler onResult) {
    if (!asset) return kInvalidImageRequestId;
    const ImageRequestId id = beginRequest();
    auto file = fileOf(asset->localIdentifier);
    fnd::Result<std::uint64_t> length = fnd::makeError("media.photos", 3, "no such photo in the library");
    // The file's size, from its entry: nothing of it is read (a motion photo may be a gigabyte).
    if (file && !file->video && authorizationStatus() == AuthorizationStatus::Authorized) {
        struct stat st {};
        if (::stat(file->path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            length = static_cast<std::uint64_t>(st.st_size);
        } else {
            length = fnd::makeError("media.photos", 3, "the photo's file is gone");
        }
    }
    deliverOnMain(id, true, [onResult = std::move(onResult), length = std::move(length)]() mutable {
        if (onResult) onResult(std::move(length));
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
    gfx::DecodeQueue::shared().async([weak, answer, data = std::move(jpegData), now] {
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
            self->noteChanged(true);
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

// The device's photo library: authorisation, albums, assets, image and image
// data requests, saving a new photo. One library is installed per process
// (PhotoLibrary::shared()); real runs install the folder library, tests get a
// fresh scripted library before each test.
// Fetches may be called from any thread and answer before they return, never waiting for the
// library to be read: while it is (isListing()), they answer what has been read so far, and
// kPhotoLibraryDidChangeNotification tells the main thread when there is more.
// Request handlers always run on the main queue, in delivery order: for one
// request a degraded image (if any) comes before the final one, and nothing
// comes after a cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/Result.h"
#include "graphics/Image.h"
#include "media/PlayerItem.h"

namespace media {

// The numbering the app compares against (3 is "authorised").
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

enum class MediaType { Unknown = 0, Image = 1, Video = 2, Audio = 3 };

enum class CollectionType { Album = 1, SmartAlbum = 2 };

// Collection subtypes in the platform's numbering. A fetch names one subtype
// or a bitwise union of several (the app asks for 223 and 7), so a
// collection matches when its subtype's bits all lie in the requested value.
namespace CollectionSubtype {
constexpr int AlbumRegular = 2;
constexpr int AlbumSyncedAlbum = 5;
constexpr int SmartAlbumVideos = 202;
constexpr int SmartAlbumRecentlyAdded = 206;
constexpr int SmartAlbumUserLibrary = 209;
constexpr int SmartAlbumSelfPortraits = 210;
constexpr int SmartAlbumScreenshots = 211;
constexpr int Any = 0x7fffffff;
}  // namespace CollectionSubtype

bool collectionSubtypeMatches(int requested, int actual);

// One photo, video or sound in the library. Pixel sizes are as the picture is
// shown (EXIF orientation applied). Two assets are the same asset when their
// local identifiers are equal.
struct Asset {
    std::string localIdentifier;
    MediaType mediaType = MediaType::Image;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double duration = 0;  // seconds; 0 for photos
    std::optional<fnd::Date> creationDate;

    friend bool operator==(const Asset& a, const Asset& b) { return a.localIdentifier == b.localIdentifier; }
};
using AssetPtr = std::shared_ptr<const Asset>;

struct AssetCollection {
    std::string localIdentifier;
    CollectionType type = CollectionType::Album;
    int subtype = CollectionSubtype::AlbumRegular;
    std::string localizedTitle;
};
using AssetCollectionPtr = std::shared_ptr<const AssetCollection>;

// An immutable, ordered answer to a fetch. object() out of range gives null.
template <typename T>
class FetchResult {
public:
    FetchResult() = default;
    explicit FetchResult(std::vector<std::shared_ptr<const T>> objects) : objects_(std::move(objects)) {}

    std::size_t count() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    std::shared_ptr<const T> object(std::size_t index) const {
        return index < objects_.size() ? objects_[index] : nullptr;
    }
    std::shared_ptr<const T> firstObject() const { return objects_.empty() ? nullptr : objects_.front(); }
    std::shared_ptr<const T> lastObject() const { return objects_.empty() ? nullptr : objects_.back(); }
    const std::vector<std::shared_ptr<const T>>& objects() const { return objects_; }
    auto begin() const { return objects_.begin(); }
    auto end() const { return objects_.end(); }

private:
    std::vector<std::shared_ptr<const T>> objects_;
};

enum class SortOrder { LibraryOrder, CreationDateAscending, CreationDateDescending };

// The app's "mediaType == %ld" predicate and "creationDate" sort descriptor.
struct FetchOptions {
    std::optional<MediaType> mediaType;
    SortOrder sort = SortOrder::LibraryOrder;
};

enum class ContentMode { AspectFit = 0, AspectFill = 1 };
enum class DeliveryMode { Opportunistic = 0, HighQualityFormat = 1, FastFormat = 2 };
enum class ResizeMode { None = 0, Fast = 1, Exact = 2 };
enum class ImageVersion { Current = 0, Unadjusted = 1, Original = 2 };

struct ImageRequestOptions {
    DeliveryMode deliveryMode = DeliveryMode::Opportunistic;
    ResizeMode resizeMode = ResizeMode::Fast;
    ImageVersion version = ImageVersion::Current;
    bool networkAccessAllowed = false;
};

// What comes with each delivered image (the platform's info dictionary).
struct ImageInfo {
    bool degraded = false;
    bool cancelled = false;
    bool inCloud = false;
    int fileOrientation = 0;  // 0 = up; delivered images are already upright
    std::optional<fnd::Error> error;
};

using ImageRequestId = std::int32_t;
constexpr ImageRequestId kInvalidImageRequestId = 0;

// In pixels; width and height <= 0 ask for the full-size image.
struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
constexpr PixelSize kMaximumImageSize{-1, -1};

// The size of the final image for a request: the asset scaled to fit in or
// fill `target`, never larger than the asset itself (at least 1 x 1).
PixelSize finalImageSize(const Asset& asset, PixelSize target, ContentMode mode);
// The size of the degraded preview sent before it; nullopt when the final
// image is already that small and no preview is sent.
std::optional<PixelSize> degradedImageSize(PixelSize finalSize);
constexpr int kDegradedImageWidth = 120;

// image is null exactly when info.error (or info.cancelled) is set, or when info.inCloud says
// the photo is only in the cloud (its data can still be asked for with network access).
using ImageResultHandler = std::function<void(gfx::ImagePtr image, const ImageInfo& info)>;

struct ImageData {
    std::vector<std::uint8_t> bytes;
    std::string dataUti;  // "public.jpeg", "public.png", "com.compuserve.gif"
    int orientation = 1;  // EXIF value of the stored bytes
};
using ImageDataHandler = std::function<void(fnd::Result<ImageData> data, const ImageInfo& info)>;
// How many bytes the image data is (the file's size), or why it cannot be told.
using ImageDataLengthHandler = std::function<void(fnd::Result<std::uint64_t> length)>;

// A video's player item, ready to be given to a media::AudioPlayer (which plays any item, not
// only sound), or why there is none (a photo, an asset no longer in the library).
using PlayerItemHandler =
    std::function<void(fnd::Result<std::shared_ptr<PlayerItem>> item, const ImageInfo& info)>;

// The new asset's local identifier, or why it could not be saved.
using SaveHandler = std::function<void(fnd::Result<std::string> localIdentifier)>;

// The platform's own question for access, asked the first time anything is fetched while the
// status is NotDetermined (never by the app itself): called once, on the main queue; the status
// becomes Authorized or Denied when `answer` runs. The fetch that asked answers empty.
using AuthorizationPrompt = std::function<void(std::function<void(bool granted)> answer)>;

// Posted on the main queue (fnd::NotificationCenter's default centre, the library as sender)
// when the installed library's albums or assets changed: a listing read more of them, or ended;
// a photo was saved. A screen listing the library fetches again.
inline constexpr const char* kPhotoLibraryDidChangeNotification = "media.photoLibraryDidChange";

class PhotoLibrary {
public:
    virtual ~PhotoLibrary() = default;

    // True while the library is still being read, when a fetch may not hold all of it yet (an
    // identifier it does not answer may still come). False for a library that is all there.
    virtual bool isListing() const { return false; }
    // True when the library is all there: no listing runs and the last one read the whole of it,
    // so an identifier no fetch answers is not in the library. False while a listing runs, and
    // after one that failed or was cut short (the folder could not be opened, a read error part
    // of the way) until a later listing reads it whole.
    virtual bool isListedWhole() const { return !isListing(); }

    virtual AuthorizationStatus authorizationStatus() const = 0;
    // Answers on the main queue (also when the status is already decided).
    virtual void requestAuthorization(std::function<void(AuthorizationStatus)> onAnswer) = 0;

    // Every fetch is empty while the library is not authorised.
    virtual FetchResult<AssetCollection> fetchAssetCollections(CollectionType type, int subtype) const = 0;
    virtual FetchResult<Asset> fetchAssets(const AssetCollection& collection,
                                           const FetchOptions& options = {}) const = 0;
    virtual FetchResult<Asset> fetchAllAssets(const FetchOptions& options = {}) const = 0;
    // In the order of `identifiers` (unless options sort), unknown ones and repeats skipped.
    virtual FetchResult<Asset> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers,
                                                               const FetchOptions& options = {}) const = 0;

    // Returns kInvalidImageRequestId (and never calls the handler) for a null asset.
    virtual ImageRequestId requestImage(const AssetPtr& asset, PixelSize targetSize, ContentMode contentMode,
                                        const ImageRequestOptions& options, ImageResultHandler onResult) = 0;
    virtual ImageRequestId requestImageData(const AssetPtr& asset, const ImageRequestOptions& options,
                                            ImageDataHandler onResult) = 0;
    // The byte count requestImageData would answer, without reading the data (the file's size):
    // once, on the main queue; a cancel silences it like an image request.
    virtual ImageRequestId requestImageDataLength(const AssetPtr& asset, ImageDataLengthHandler onResult) = 0;
    // Answers once, on the main queue; a cancel silences it like an image request.
    virtual ImageRequestId requestPlayerItem(const AssetPtr& asset, PlayerItemHandler onResult) = 0;
    // No handler runs for the request after this (unknown or finished ids are ignored).
    virtual void cancelImageRequest(ImageRequestId requestId) = 0;

    // Stores JPEG data as a new photo at the end of the camera roll; the
    // handler runs on the main queue.
    virtual void saveImageData(std::vector<std::uint8_t> jpegData, SaveHandler onDone) = 0;

    // The installed library; a scripted one until a backend is installed.
    static std::shared_ptr<PhotoLibrary> shared();
    static void install(std::shared_ptr<PhotoLibrary> library);
};

// Titles of the smart albums both backends provide.
inline constexpr const char* kCameraRollTitle = "Camera Roll";
inline constexpr const char* kRecentlyAddedTitle = "Recently Added";
inline constexpr const char* kVideosTitle = "Videos";

}  // namespace media

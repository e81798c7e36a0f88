/*
 * Stands between the picker and the photo library: lists albums, turns their assets into models,
 * requests images and stores photos. Album calls share albumFetchOptions and modelWithResult, so
 * fetched order, names and counts agree. The three image forms meet in request(), which takes its
 * size from planRequest, turns the answer with fixOrientation and goes to the network when the
 * photo is only in the cloud. Completions can run more than once for an image, a preview before
 * the final one, and several methods stay silent on failure. The crop result travels through one
 * fixed file.
 */
#include "Picker/ImageManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/Testing.h"
#include "log/Log.h"
#include "ui/Screen.h"

namespace {

// Wider requests are cut to this before the factor is applied: 800 points asked for in the plain
// form gives a target 600 * 2 = 1200 pixels wide.
constexpr double kMaximumPhotoWidth = 600;

// Holds the pointer in one place that both manager() and resetForTesting() can change.
ImageManager*& instanceSlot() {
    static ImageManager* instance = nullptr;
    return instance;
}

// The flag decides whether "所有照片" passes too: getCameraRollAlbum accepts it as the camera roll,
// while placeAlbum does not move it to the front.
bool isCameraRollTitle(const std::string& title, bool allPhotosCounts) {
    return title == "Camera Roll" || title == "相机胶卷" || (allPhotosCounts && title == "所有照片");
}

}  // namespace

ImageManager::ImageManager() {
    // The cell side of a four-column grid at a fixed scale of 2, whatever the screen's own scale.
    const double w = ui::Screen::main().bounds.size.width;
    // On a screen 375 points wide: 363 / 4 - 4 = 86.75, times 2 is 173.5, which the cast below
    // cuts to 173.
    const double side = ((w - 8 - 4) / 4 - 4) * 2;
    thumbnail_ = media::PixelSize{static_cast<int>(side), static_cast<int>(side)};
}

// The lock keeps two first callers from making two managers. A reset for tests deletes the
// instance, so a reference taken before it must not be used afterwards.
ImageManager& ImageManager::manager() {
    static std::mutex guard;
    std::lock_guard lock(guard);
    // Never released: the one photo-library manager lives as long as the process.
    if (!instanceSlot()) {
        instanceSlot() = new ImageManager();  // NOLINT(cppcoreguidelines-owning-memory)
        fnd::registerTestingReset("app.ImageManager", [] { resetForTesting(); });
    }
    return *instanceSlot();
}

ImageManager& ImageManager::share() {
    return manager();
}

void ImageManager::resetForTesting() {
    delete instanceSlot();  // NOLINT(cppcoreguidelines-owning-memory)
    instanceSlot() = nullptr;
}

bool ImageManager::authorizationStatusAuthorized() const {
    return media::PhotoLibrary::shared()->authorizationStatus() == media::AuthorizationStatus::Authorized;
}

// With both kinds allowed the media type stays unset. With neither, the second assignment wins and
// videos are fetched. Ascending dates put the newest asset last, which getPostImageWithAlbumModel
// relies on for the cover.
media::FetchOptions ImageManager::albumFetchOptions(bool allowPickingVideo, bool allowPickingImage) const {
    media::FetchOptions options;
    if (!allowPickingVideo) options.mediaType = media::MediaType::Image;
    if (!allowPickingImage) options.mediaType = media::MediaType::Video;
    options.sort = media::SortOrder::CreationDateAscending;
    return options;
}

// Answers with the first album whose title matches, even if it has no assets. Without a match the
// completion is not called.
void ImageManager::getCameraRollAlbum(bool allowPickingVideo, bool allowPickingImage,
                                      const AlbumCompletion& completion) {
    auto library = media::PhotoLibrary::shared();
    const auto options = albumFetchOptions(allowPickingVideo, allowPickingImage);
    const auto albums = library->fetchAssetCollections(media::CollectionType::SmartAlbum,
                                                       media::CollectionSubtype::SmartAlbumUserLibrary);
    for (const auto& album : albums) {
        if (!isCameraRollTitle(album->localizedTitle, true)) continue;
        auto model = modelWithResult(library->fetchAssets(*album, options), album->localizedTitle);
        model->collection = album;
        if (completion) completion(model);
        return;
    }
}

// Smart albums are placed before the user's own, because placeAlbum puts the photo stream second
// on the understanding that the camera roll is already in the list.
void ImageManager::getAllAlbums(bool allowPickingVideo, bool allowPickingImage,
                                const AlbumsCompletion& completion) {
    auto library = media::PhotoLibrary::shared();
    const auto options = albumFetchOptions(allowPickingVideo, allowPickingImage);
    std::vector<AlbumModelPtr> albums;

    for (const auto& album : library->fetchAssetCollections(media::CollectionType::SmartAlbum, 223)) {
        auto assets = library->fetchAssets(*album, options);
        if (assets.empty()) continue;
        const auto& title = album->localizedTitle;
        if (title.find("Deleted") != std::string::npos || title == "最近删除") continue;
        // Posted for each smart album that is kept, ahead of the completion, so receivers have to
        // bear hearing it several times; the album list merely sets a flag.
        if (isCrop) fnd::NotificationCenter::defaultCenter().post(kIsCropNotification);
        auto model = modelWithResult(std::move(assets), title);
        model->collection = album;
        placeAlbum(albums, std::move(model), title, true);
    }
    for (const auto& album : library->fetchAssetCollections(media::CollectionType::Album, 7)) {
        auto assets = library->fetchAssets(*album, options);
        if (assets.empty()) continue;
        const auto& title = album->localizedTitle;
        auto model = modelWithResult(std::move(assets), title);
        model->collection = album;
        placeAlbum(albums, std::move(model), title, false);
    }
    // An empty library gives no call at all, so a caller cannot wait for the completion to learn
    // that there are no albums.
    if (!albums.empty() && completion) completion(std::move(albums));
}

// Compares the library's raw titles, not the names from getNewAlbumName. With Camera Roll and
// Favorites in the list, My Photo Stream goes between them; other titles are appended in the order
// they come.
void ImageManager::placeAlbum(std::vector<AlbumModelPtr>& albums, AlbumModelPtr album,
                              const std::string& title, bool smartAlbum) {
    if (smartAlbum && isCameraRollTitle(title, false)) {
        albums.insert(albums.begin(), std::move(album));
    } else if (!smartAlbum && (title == "My Photo Stream" || title == "我的照片流")) {
        // Second, after the camera roll; first when no smart album came before it.
        albums.insert(albums.begin() + (albums.empty() ? 0 : 1), std::move(album));
    } else {
        albums.push_back(std::move(album));
    }
}

// Applies the same size rule as the album's count. Unlike getAllAlbums it also calls back with an
// empty list.
void ImageManager::getAssetsFromFetchResult(const media::FetchResult<media::Asset>& result,
                                            bool allowPickingVideo, bool allowPickingImage,
                                            const AssetsCompletion& completion) {
    std::vector<AssetModelPtr> models;
    for (const auto& asset : result) {
        std::uint32_t type = AssetModelMediaTypePhoto;
        std::int64_t seconds = 0;
        if (asset->mediaType == media::MediaType::Video) {
            if (!allowPickingVideo) continue;
            type = AssetModelMediaTypeVideo;
            // "%0.0f" and read back: to the nearest second, halves to even.
            char text[64];
            // A video of 62.5 seconds becomes "62" and is shown as "1:02". Photos and audio keep 0
            // seconds and so get the text "0:00".
            std::snprintf(text, sizeof text, "%0.0f", asset->duration);
            seconds = std::strtoll(text, nullptr, 10);
        } else if (asset->mediaType == media::MediaType::Audio) {
            type = AssetModelMediaTypeAudio;
        } else if (!allowPickingImage) {
            continue;
        }
        if (!isListedAsset(*asset)) continue;
        models.push_back(
            AssetModel::modelWithAsset(PickerAsset{asset}, type, getNewTimeFromDurationSecond(seconds)));
    }
    if (completion) completion(std::move(models));
}

AlbumModelPtr ImageManager::modelWithResult(media::FetchResult<media::Asset> result,
                                            const std::string& name) {
    auto model = std::make_shared<AlbumModel>();
    // Counted before the result is moved away below. The model keeps the whole result but counts
    // only the listed assets, so the number in the list agrees with what the grid shows.
    const auto count =
        std::count_if(result.begin(), result.end(), [](const auto& a) { return isListedAsset(*a); });
    model->setResult(std::move(result));
    model->name = getNewAlbumName(name);
    model->count = count;
    return model;
}

// Reads the album again by its collection. A model without one gives an empty result here and null
// from refetchAlbum.
media::FetchResult<media::Asset> ImageManager::refetchAlbumAssets(const AlbumModel& model,
                                                                  bool allowPickingVideo,
                                                                  bool allowPickingImage) const {
    if (!model.collection) return {};
    return media::PhotoLibrary::shared()->fetchAssets(
        *model.collection, albumFetchOptions(allowPickingVideo, allowPickingImage));
}

AlbumModelPtr ImageManager::refetchAlbum(const AlbumModel& model, bool allowPickingVideo,
                                         bool allowPickingImage) {
    if (!model.collection) return nullptr;
    const auto options = albumFetchOptions(allowPickingVideo, allowPickingImage);
    // Starts again from the collection's own title, since the old model's name has already been
    // through getNewAlbumName.
    auto fresh = modelWithResult(media::PhotoLibrary::shared()->fetchAssets(*model.collection, options),
                                 model.collection->localizedTitle);
    fresh->collection = model.collection;
    return fresh;
}

// The first key found anywhere in the title wins, and case counts: "Screenshots" contains "shots"
// and becomes "截屏". A title without a key comes back unchanged.
std::string ImageManager::getNewAlbumName(const std::string& title) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"Roll", "相机胶卷"}, {"Stream", "我的照片流"}, {"Added", "最近添加"},     {"Selfies", "自拍"},
        {"shots", "截屏"},    {"Videos", "视频"},       {"Panoramas", "全景照片"}, {"Favorites", "个人收藏"},
    };
    for (const auto& [key, name] : kNames) {
        if (title.find(key) != std::string::npos) return name;
    }
    return title;
}

void ImageManager::getPostImageWithAlbumModel(const AlbumModel& model,
                                              std::function<void(gfx::ImagePtr)> completion) {
    auto newest = model.result().lastObject();
    // An empty album has no cover and the completion is not called.
    if (!newest) return;
    // A width of 80 is below planRequest's limit of 150, so the cover is requested at the shared
    // thumbnail size.
    getPhotoWithAsset(
        PickerAsset{newest}, 80,
        [completion = std::move(completion)](gfx::ImagePtr photo, const media::ImageInfo&, bool) {
            if (completion) completion(std::move(photo));
        });
}

// Pads the seconds to two digits and does not turn minutes into hours: 9 gives "0:09", 75 gives
// "1:15" and 3605 gives "60:05".
std::string ImageManager::getNewTimeFromDurationSecond(std::int64_t s) {
    char text[64];
    if (s <= 9) {
        std::snprintf(text, sizeof text, "0:0%lld", static_cast<long long>(s));
    } else if (s <= 59) {
        std::snprintf(text, sizeof text, "0:%lld", static_cast<long long>(s));
    } else {
        const long long m = s / 60;
        const long long r = s - 60 * m;
        std::snprintf(text, sizeof text, r <= 9 ? "%lld:0%lld" : "%lld:%lld", m, r);
    }
    return text;
}

// Both sides have to reach 300 pixels, so 300 by 299 is left out. Album counts and grid contents
// both depend on this test, which keeps them in agreement.
bool ImageManager::isListedAsset(const media::Asset& asset) {
    return asset.pixelWidth >= 300 && asset.pixelHeight >= 300;
}

// Goes by sameAsset, so an empty asset is not found even in a list that holds one.
bool ImageManager::isAssetsArray(const std::vector<PickerAsset>& assets, const PickerAsset& asset) {
    return std::any_of(assets.begin(), assets.end(),
                       [&](const PickerAsset& a) { return sameAsset(a, asset); });
}

// Chooses the pixel size to ask for. A plain request 375 points wide for a 4000 by 3000 photo
// gives 750 by 562, the height cut down from 562.5; the crop form gives 1125 by 843.
PhotoRequestPlan ImageManager::planRequest(PhotoRequestKind kind, const media::Asset& asset,
                                           double photoWidth) const {
    const double width = std::min(photoWidth, kMaximumPhotoWidth);
    // The forms part at exactly 150: Fit still takes the thumbnail, while Plain goes on to a
    // target 300 pixels wide.
    const bool small = kind == PhotoRequestKind::Fit ? width <= 150 : width < 150;
    if (small) return {thumbnail_, true};
    const double factor = kind == PhotoRequestKind::Crop ? 3 : 2;
    const double targetWidth = factor * width;
    // An asset that reports no width gets a square target instead of a division by zero.
    const double targetHeight =
        asset.pixelWidth > 0 ? targetWidth * asset.pixelHeight / asset.pixelWidth : targetWidth;
    return {media::PixelSize{static_cast<int>(targetWidth), static_cast<int>(targetHeight)}, false};
}

media::ImageRequestId ImageManager::getPhotoWithAsset(const PickerAsset& asset, ImageCompletion completion) {
    return getPhotoWithAsset(asset, ui::Screen::main().bounds.size.width, std::move(completion));
}

media::ImageRequestId ImageManager::getPhotoWithAsset(const PickerAsset& asset, double photoWidth,
                                                      ImageCompletion completion) {
    return request(PhotoRequestKind::Plain, asset, photoWidth, std::move(completion));
}

media::ImageRequestId ImageManager::cropImageGetPhotoWithAsset(const PickerAsset& asset,
                                                               ImageCompletion completion) {
    return cropImageGetPhotoWithAsset(asset, ui::Screen::main().bounds.size.width, std::move(completion));
}

media::ImageRequestId ImageManager::cropImageGetPhotoWithAsset(const PickerAsset& asset, double photoWidth,
                                                               ImageCompletion completion) {
    return request(PhotoRequestKind::Crop, asset, photoWidth, std::move(completion));
}

media::ImageRequestId ImageManager::getPhotoWithAssetFit(const PickerAsset& asset, double photoWidth,
                                                         ImageCompletion completion) {
    return request(PhotoRequestKind::Fit, asset, photoWidth, std::move(completion));
}

void ImageManager::cancelImageRequest(media::ImageRequestId requestId) {
    media::PhotoLibrary::shared()->cancelImageRequest(requestId);
}

// The id returned covers this first request. The network fallback runs as a separate one, so a
// receiver should check on arrival that it still wants the photo, as AssetCell does.
media::ImageRequestId ImageManager::request(PhotoRequestKind kind, const PickerAsset& asset,
                                            double photoWidth, ImageCompletion completion) {
    auto libraryPhoto = libraryAsset(asset);
    // Models that hold an address text or nothing end here: the caller gets the invalid id and the
    // completion is not called.
    if (!libraryPhoto) return media::kInvalidImageRequestId;
    const auto plan = planRequest(kind, *libraryPhoto, photoWidth);
    media::ImageRequestOptions options;
    options.resizeMode = media::ResizeMode::Fast;
    if (kind == PhotoRequestKind::Fit) options.version = media::ImageVersion::Unadjusted;
    const auto target = plan.target;
    return media::PhotoLibrary::shared()->requestImage(
        libraryPhoto, target, media::ContentMode::AspectFill, options,
        [this, kind, libraryPhoto, target, completion](gfx::ImagePtr image, const media::ImageInfo& info) {
            // Cancelled, failed and empty answers are dropped. A preview and the final image each
            // pass through here, told apart by the completion's last argument.
            if (!info.cancelled && !info.error && image && completion) {
                // The fitted form hands a degraded preview on as it came.
                auto shown = kind == PhotoRequestKind::Fit && info.degraded
                                 ? image
                                 : fixOrientation(image, info.fileOrientation);
                completion(shown, info, info.degraded);
            }
            // No image and the cloud mark together mean the photo has to be downloaded. A preview
            // that did arrive does not start the download.
            if (info.inCloud && !image) networkFallback(kind, libraryPhoto, target, completion);
        });
}

void ImageManager::networkFallback(PhotoRequestKind kind, const media::AssetPtr& asset,
                                   media::PixelSize target, const ImageCompletion& completion) {
    media::ImageRequestOptions options;
    options.networkAccessAllowed = true;
    media::PhotoLibrary::shared()->requestImageData(
        asset, options,
        [kind, target, completion](fnd::Result<media::ImageData> data, const media::ImageInfo& info) {
            // A failed download or decoding ends without a call, so what the caller shows stays as
            // it is.
            if (!data.ok() || !completion) return;
            // Decoded at its pixel size: an image of ten times its pixels in points (the
            // platform's scale 0.1) would need a redraw a hundred times the photo's size.
            auto decoded = gfx::Image::decode(data->bytes, 1);
            if (!decoded.ok()) return;
            gfx::ImagePtr image = *decoded;
            // At scale 1 the size in points equals the size in pixels, so it can be compared with
            // the target. Shrinking comes before the turn, which then has fewer pixels to move;
            // Fit keeps the full size.
            if (kind != PhotoRequestKind::Fit && image->size().width > target.width) {
                image = scaleImage(
                    image, gfx::Size{static_cast<double>(target.width), static_cast<double>(target.height)});
            }
            image = fixOrientation(image, info.fileOrientation);
            completion(image, info, info.degraded);
        });
}

// Only ever shrinks, judged by the width alone. The height is taken as given, so the caller has to
// pass a size with the right proportions: 600 by 450 for an image of 1200 by 900. If scaling
// fails, the original comes back.
gfx::ImagePtr ImageManager::scaleImage(const gfx::ImagePtr& image, gfx::Size size) {
    if (!image || !(image->size().width > size.width)) return image;
    auto scaled = image->scaledToPixelSize(static_cast<int>(std::lround(size.width)),
                                           static_cast<int>(std::lround(size.height)));
    return scaled.ok() ? *scaled : image;
}

gfx::ImagePtr ImageManager::squareFilled(const gfx::ImagePtr& image, double side) {
    if (!image) return image;
    // Cut to a square first, so that scaling to equal sides does not stretch the picture. A square
    // no wider than the side asked for keeps its size.
    auto square = image->squareCropped();
    return scaleImage(square.ok() ? *square : image, gfx::Size{side, side});
}

// The switch in fixOrientation uses the same numbers, so the two have to change together. 0 and
// anything outside 1 to 7 mean upright.
gfx::ImageOrientation ImageManager::exifOrientation(int orientation) {
    using O = gfx::ImageOrientation;
    switch (orientation) {
        case 1:
            return O::Down;
        case 2:
            return O::Left;
        case 3:
            return O::Right;
        case 4:
            return O::UpMirrored;
        case 5:
            return O::DownMirrored;
        case 6:
            return O::LeftMirrored;
        case 7:
            return O::RightMirrored;
        default:
            return O::Up;
    }
}

// Finds the number by trying exifOrientation on each value, which keeps the two in step. An
// upright image gives 0, and so does a null one.
int ImageManager::orientationFromImage(const gfx::ImagePtr& image) {
    if (!image) return 0;
    for (int value = 0; value <= 7; ++value) {
        if (exifOrientation(value) == image->orientation()) return value;
    }
    return 0;
}

// Returns upright pixels at scale 1, turned as the given number says. When the pixels cannot be
// read or the new image cannot be made, the input comes back unchanged.
gfx::ImagePtr ImageManager::fixOrientation(const gfx::ImagePtr& image, int orientation) {
    if (!image) return image;
    const bool upright = orientation < 1 || orientation > 7;
    // Already what a redraw would make: upright pixels at scale 1.
    if (upright && image->scale() == 1 && image->orientation() == gfx::ImageOrientation::Up) return image;
    // The images the library hands over are stored upright already; what is left to do is
    // to draw the picture the given way round at scale 1.
    auto rgba = image->rgbaPixels();
    if (!rgba.ok()) return image;
    // The pixel buffer is read as already turned the way the image is shown, so a quarter turn
    // swaps the stored sides: 400 by 300 marked Left is read as 300 wide and 400 high.
    const bool quarter = image->orientation() == gfx::ImageOrientation::Left ||
                         image->orientation() == gfx::ImageOrientation::Right ||
                         image->orientation() == gfx::ImageOrientation::LeftMirrored ||
                         image->orientation() == gfx::ImageOrientation::RightMirrored;
    const int w = quarter ? image->pixelHeight() : image->pixelWidth();
    const int h = quarter ? image->pixelWidth() : image->pixelHeight();
    const auto& src = *rgba;
    if (upright) {
        // Nothing to turn, but the image still has another scale or orientation mark, which a new
        // image from the same pixels sheds.
        auto same = gfx::Image::fromRgba(w, h, src, 1);
        return same.ok() ? *same : image;
    }
    // These four exchange rows and columns, so the output's width is the source's height.
    const bool turns = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
    const int ow = turns ? h : w;
    const int oh = turns ? w : h;
    // Four bytes per pixel. The cast comes first so that the product is worked out in size_t and
    // not in int.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(ow) * oh * 4);
    // Walks the output and looks up the source for each pixel, so every output pixel is written
    // exactly once.
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            // The source pixel that lands on (x, y) for each way the picture was taken.
            int sx = x;
            int sy = y;
            // Takes w and h of the source, not of the output. With a 3 by 2 source and orientation
            // 2, output (0, 0) reads source (2, 0): the top-right corner moves to the top-left.
            // The plain mirror cases change one coordinate and keep the other as set above.
            switch (orientation) {
                case 1:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;  // down
                case 2:
                    sx = w - 1 - y;
                    sy = x;
                    break;  // left: turned back anticlockwise
                case 3:
                    sx = y;
                    sy = h - 1 - x;
                    break;  // right: turned back clockwise
                case 4:
                    sx = w - 1 - x;
                    break;  // up mirrored
                case 5:
                    sy = h - 1 - y;
                    break;  // down mirrored
                case 6:
                    sx = y;
                    sy = x;
                    break;  // left mirrored: transposed
                case 7:
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;  // right mirrored: transversed
                default:
                    break;
            }
            // Each side uses its own row length. In the same 3 by 2 example, output (0, 1) lies at
            // byte 1 * 2 * 4 = 8 and reads source (1, 0) at byte 4.
            const auto s = (static_cast<std::size_t>(sy) * w + sx) * 4;
            const auto d = (static_cast<std::size_t>(y) * ow + x) * 4;
            std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(s), 4,
                        out.begin() + static_cast<std::ptrdiff_t>(d));
        }
    }
    auto drawn = gfx::Image::fromRgba(ow, oh, out, 1);
    return drawn.ok() ? *drawn : image;
}

void ImageManager::getPhotosBytesWithArray(const std::vector<AssetModelPtr>& models,
                                           std::function<void(std::string)> completion) {
    struct Tally {
        std::uint64_t total = 0;
        std::size_t answers = 0;
    };
    // Shared by the callbacks, which outlive this call. The counters have no lock, so the answers
    // have to arrive one at a time.
    auto tally = std::make_shared<Tally>();
    const std::size_t expected = models.size();
    for (const auto& model : models) {
        auto asset = model ? libraryAsset(model->asset) : nullptr;
        if (!asset) continue;
        const bool video = model->type == AssetModelMediaTypeVideo;
        // The file's size: the photo itself is not read to count its bytes.
        media::PhotoLibrary::shared()->requestImageDataLength(
            asset, [tally, expected, video, completion](fnd::Result<std::uint64_t> length) {
                // Videos and failed length requests add no bytes but still count as answers, since
                // the text is made once the number of answers reaches the number of models.
                if (!video && length.ok()) tally->total += *length;
                ++tally->answers;
                if (tally->answers == expected && completion)
                    completion(getBytesFromDataLength(tally->total));
            });
    }
}

// 500 gives "500B" and 3145728 gives "3.0M". The megabyte form begins at 104858, where the result
// first rounds to "0.1M": 104858 / 1024 is 102 in whole kilobytes, and 102 / 1024 is 0.0996.
std::string ImageManager::getBytesFromDataLength(std::uint64_t n) {
    char text[64];
    if (n >= 104858) {
        std::snprintf(text, sizeof text, "%0.1fM", static_cast<double>(n / 1024) / 1024.0);
    } else if (n < 1024) {
        std::snprintf(text, sizeof text, "%lluB", static_cast<unsigned long long>(n));
    } else {
        std::snprintf(text, sizeof text, "%0.0fK", static_cast<double>(n) / 1024.0);
    }
    return text;
}

void ImageManager::getVideoWithAsset(const PickerAsset& asset, VideoCompletion completion) {
    auto video = libraryAsset(asset);
    // Anything but a library video is ignored without a call.
    if (!video || video->mediaType != media::MediaType::Video) return;
    media::PhotoLibrary::shared()->requestPlayerItem(
        video, [completion = std::move(completion)](fnd::Result<std::shared_ptr<media::PlayerItem>> item,
                                                    const media::ImageInfo& info) {
            // No item, no call: the page stays as it is while one is on its way.
            if (!item.ok()) {
                VLOG_WARN("no player item for a video: {}", item.error().message);
                return;
            }
            if (completion) completion(*item, info);
        });
}

// The completion means success: a null image, a failed encoding and a failed save all end without
// it, the last two with a log entry.
void ImageManager::savePhotoWithImage(const gfx::ImagePtr& image, std::function<void()> completion) {
    if (!image) return;
    auto jpeg = image->jpegData(1.0);
    if (!jpeg.ok()) {
        VLOG_ERROR("saving a photo: {}", jpeg.error().message);
        return;
    }
    media::PhotoLibrary::shared()->saveImageData(
        std::move(*jpeg), [completion = std::move(completion)](fnd::Result<std::string> saved) {
            if (!saved.ok()) {
                VLOG_ERROR("saving a photo: {}", saved.error().message);
                return;
            }
            if (completion) completion();
        });
}

// One fixed place, shared by the save, read and remove methods, so each new crop replaces the one
// before it.
std::filesystem::path ImageManager::cropFilePath() {
    return fnd::Paths::documents() / kCropFileName;
}

void ImageManager::removePhotoDocument() {
    std::error_code ec;
    // The error-code form does not throw, and a file that is not there is no error, so removing
    // twice logs nothing.
    std::filesystem::remove(cropFilePath(), ec);
    if (ec) VLOG_WARN("removing the crop file: {}", ec.message());
}

// Each step runs only if the one before it succeeded, and the first failure becomes the status.
// Unlike savePhotoWithImage, the completion is called on every path and has to look at the status.
void ImageManager::savePhotoToDocumentWithImage(const gfx::ImagePtr& image,
                                                std::function<void(fnd::Status)> completion) {
    fnd::Status status;
    if (!image) {
        status = fnd::makeError("picker.crop", 1, "no cropped image");
    } else if (auto png = image->pngData(); !png.ok()) {
        status = png.error();
    } else if (auto folder = fnd::Paths::ensureDirectory(cropFilePath().parent_path()); !folder.ok()) {
        status = folder;
    } else {
        status = fnd::writeFileAtomically(
            cropFilePath(), std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
    }
    if (!status.ok()) VLOG_ERROR("writing {}: {}", kCropFileName, status.error().message);
    if (completion) completion(std::move(status));
}

// Null stands both for no crop file and for one that cannot be decoded. At scale 1 the image's
// size equals its pixels.
gfx::ImagePtr ImageManager::getPhotoToDocument() const {
    auto image = gfx::Image::fromFile(cropFilePath(), 1);
    return image.ok() ? *image : nullptr;
}

// The one object through which the app reads and writes the photo library: albums, asset
// models, an asset's image at a width (a degraded image first where the library has one), a
// video's player item, the data size of a selection, saving a camera shot, and the crop
// result file "cropped.png" in the documents folder. `manager()` and `share()` are the same
// instance. Main thread: the library answers there, and completions run as it answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Picker/AlbumModel.h"
#include "Picker/AssetModel.h"
#include "foundation/Result.h"
#include "graphics/Image.h"
#include "media/PlayerItem.h"
#include "photos/PhotoLibrary.h"

inline constexpr const char* kIsCropNotification = "isCropNotification";
inline constexpr const char* kPickerAllowPickingImageKey = "picker_allowPickingImage";
inline constexpr const char* kPickerAllowPickingVideoKey = "picker_allowPickingVideo";
inline constexpr const char* kCropFileName = "cropped.png";

// The three sized image requests differ in their threshold, factor and version.
enum class PhotoRequestKind { Plain, Crop, Fit };

struct PhotoRequestPlan {
    media::PixelSize target;
    bool usesGridThumbnail = false;
};

class ImageManager {
public:
    using ImageCompletion =
        std::function<void(gfx::ImagePtr photo, const media::ImageInfo& info, bool isDegraded)>;
    using AlbumCompletion = std::function<void(AlbumModelPtr)>;
    using AlbumsCompletion = std::function<void(std::vector<AlbumModelPtr>)>;
    using AssetsCompletion = std::function<void(std::vector<AssetModelPtr>)>;
    using VideoCompletion =
        std::function<void(std::shared_ptr<media::PlayerItem>, const media::ImageInfo& info)>;

    static ImageManager& manager();
    static ImageManager& share();
    // Tests: forget the flags and the thumbnail size (they follow the screen of the next use).
    static void resetForTesting();

    bool isCrop = false;
    bool shouldFixOrientation = false;

    bool authorizationStatusAuthorized() const;
    void getCameraRollAlbum(bool allowPickingVideo, bool allowPickingImage,
                            const AlbumCompletion& completion);
    void getAllAlbums(bool allowPickingVideo, bool allowPickingImage, const AlbumsCompletion& completion);
    void getAssetsFromFetchResult(const media::FetchResult<media::Asset>& result, bool allowPickingVideo,
                                  bool allowPickingImage, const AssetsCompletion& completion);
    // Where an album goes in the list being built: a camera roll first, a photo stream second.
    static void placeAlbum(std::vector<AlbumModelPtr>& albums, AlbumModelPtr album, const std::string& title,
                           bool smartAlbum);
    AlbumModelPtr modelWithResult(media::FetchResult<media::Asset> result, const std::string& name);
    // The album of `model` as the library holds it now (after kPhotoLibraryDidChangeNotification),
    // or null when it has no album to fetch again.
    AlbumModelPtr refetchAlbum(const AlbumModel& model, bool allowPickingVideo, bool allowPickingImage);
    // The assets of `model`'s album as the library holds them now (no models made).
    media::FetchResult<media::Asset> refetchAlbumAssets(const AlbumModel& model, bool allowPickingVideo,
                                                        bool allowPickingImage) const;
    static std::string getNewAlbumName(const std::string& title);
    void getPostImageWithAlbumModel(const AlbumModel& model, std::function<void(gfx::ImagePtr)> completion);
    static std::string getNewTimeFromDurationSecond(std::int64_t seconds);
    static bool isAssetsArray(const std::vector<PickerAsset>& assets, const PickerAsset& asset);
    // Whether a grid lists the asset at all (an album's count counts these): large enough to pick.
    static bool isListedAsset(const media::Asset& asset);

    media::ImageRequestId getPhotoWithAsset(const PickerAsset& asset, ImageCompletion completion);
    media::ImageRequestId getPhotoWithAsset(const PickerAsset& asset, double photoWidth,
                                            ImageCompletion completion);
    media::ImageRequestId cropImageGetPhotoWithAsset(const PickerAsset& asset, ImageCompletion completion);
    media::ImageRequestId cropImageGetPhotoWithAsset(const PickerAsset& asset, double photoWidth,
                                                     ImageCompletion completion);
    media::ImageRequestId getPhotoWithAssetFit(const PickerAsset& asset, double photoWidth,
                                               ImageCompletion completion);
    // Not a cancellation of the completions already run; later ones are silenced.
    void cancelImageRequest(media::ImageRequestId requestId);

    static gfx::ImagePtr scaleImage(const gfx::ImagePtr& image, gfx::Size size);
    // The centred square of the short side, scaled down to side x side points (aspect fill:
    // the longer side is cropped); the image itself when it cannot be cut.
    static gfx::ImagePtr squareFilled(const gfx::ImagePtr& image, double side);
    // The platform's orientation numbering (0 up ... 7 right mirrored) of an image.
    static int orientationFromImage(const gfx::ImagePtr& image);
    // Redrawn upright at scale 1 from the given orientation (0..7; others count as up).
    static gfx::ImagePtr fixOrientation(const gfx::ImagePtr& image, int orientation);
    static gfx::ImageOrientation exifOrientation(int orientation);

    void getPhotosBytesWithArray(const std::vector<AssetModelPtr>& models,
                                 std::function<void(std::string)> completion);
    static std::string getBytesFromDataLength(std::uint64_t length);
    // The completion runs once, when the library delivers the item; never without one.
    void getVideoWithAsset(const PickerAsset& asset, VideoCompletion completion);
    // Completion only on success, on the main queue.
    void savePhotoWithImage(const gfx::ImagePtr& image, std::function<void()> completion);

    // The crop file: removed when a crop starts, so a failed write never leaves the
    // previous crop to be read as this one's.
    static std::filesystem::path cropFilePath();
    void removePhotoDocument();
    void savePhotoToDocumentWithImage(const gfx::ImagePtr& image,
                                      std::function<void(fnd::Status)> completion);
    gfx::ImagePtr getPhotoToDocument() const;

    // The pure request rules (width clamp, threshold, factor, aspect ratio).
    PhotoRequestPlan planRequest(PhotoRequestKind kind, const media::Asset& asset, double photoWidth) const;
    media::PixelSize gridThumbnailSize() const { return thumbnail_; }

private:
    ImageManager();
    media::ImageRequestId request(PhotoRequestKind kind, const PickerAsset& asset, double photoWidth,
                                  ImageCompletion completion);
    void networkFallback(PhotoRequestKind kind, const media::AssetPtr& asset, media::PixelSize target,
                         const ImageCompletion& completion);
    media::FetchOptions albumFetchOptions(bool allowPickingVideo, bool allowPickingImage) const;

    media::PixelSize thumbnail_;
};

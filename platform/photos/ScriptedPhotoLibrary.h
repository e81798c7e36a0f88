// The photo library of tests: assets and albums added by the test, every
// request recorded, and each image request answered as the test chose
// (a degraded image then the final one, the final one only, a failure, or
// never). Answers are posted to the main queue, so a test drains to see them.
// Starts authorised, with the Camera Roll, Recently Added and Videos smart albums.
#pragma once

#include <deque>

#include "photos/detail/CatalogPhotoLibrary.h"

namespace media {

// InCloud: an image request gets one answer without an image, marked in the cloud (the
// photo's data must come over the network); a data request answers as usual.
enum class ImageAnswer { DegradedThenFinal, FinalOnly, Fail, Never, InCloud };

struct ScriptedAsset {
    std::string localIdentifier;  // "" gives "SCRIPTED-<n>/L0/001"
    MediaType mediaType = MediaType::Image;
    gfx::ImagePtr image;  // what requests deliver, scaled; grey when null
    int pixelWidth = 0;   // 0: the image's pixel size
    int pixelHeight = 0;
    double duration = 0;
    std::optional<fnd::Date> creationDate;
    std::vector<std::uint8_t> data;  // image data requests; the image as JPEG when empty
    std::string dataUti = "public.jpeg";
};

class ScriptedPhotoLibrary final : public detail::CatalogPhotoLibrary {
public:
    static std::shared_ptr<ScriptedPhotoLibrary> create();
    // The installed library when it is a scripted one, else null.
    static std::shared_ptr<ScriptedPhotoLibrary> installed();

    void setAuthorizationStatus(AuthorizationStatus status);
    // What requestAuthorization answers (and then becomes the status); Authorized by default.
    void setAuthorizationAnswer(AuthorizationStatus status);
    int authorizationRequestCount() const;

    // The asset goes into the camera roll (and Videos for a video) and the given albums.
    AssetPtr addAsset(ScriptedAsset asset, const std::vector<AssetCollectionPtr>& albums = {});
    AssetCollectionPtr addAlbum(std::string title, CollectionType type = CollectionType::Album,
                                int subtype = CollectionSubtype::AlbumRegular);
    AssetCollectionPtr cameraRoll() const;

    // Which answer a request gets: the next queued one, else the one set for
    // its asset, else the default (DegradedThenFinal).
    void setDefaultImageAnswer(ImageAnswer answer);
    void setImageAnswer(const std::string& localIdentifier, ImageAnswer answer);
    void queueImageAnswer(ImageAnswer answer);
    // Answers a request that is still waiting (one given Never); false when it is not.
    bool answerImageRequest(ImageRequestId requestId, ImageAnswer answer);

    struct Request {
        ImageRequestId id = kInvalidImageRequestId;
        std::string localIdentifier;
        bool imageData = false;   // requestImageData rather than requestImage
        bool dataLength = false;  // requestImageDataLength
        PixelSize targetSize;
        ContentMode contentMode = ContentMode::AspectFill;
        ImageRequestOptions options;
        ImageAnswer answer = ImageAnswer::DegradedThenFinal;
        bool cancelled = false;
    };
    std::vector<Request> requests() const;

    // While set, the library is being read (isListing()): as a real one early on, it may not
    // hold a photo yet. Cleared, it is all there (kPhotoLibraryDidChangeNotification is posted).
    void setListing(bool listing);

    // A failing save answers with this error.
    void setSaveErrorForTesting(std::optional<fnd::Error> error);
    std::vector<std::vector<std::uint8_t>> savedImageData() const;

    void requestAuthorization(std::function<void(AuthorizationStatus)> onAnswer) override;
    ImageRequestId requestImage(const AssetPtr& asset, PixelSize targetSize, ContentMode contentMode,
                                const ImageRequestOptions& options, ImageResultHandler onResult) override;
    ImageRequestId requestImageData(const AssetPtr& asset, const ImageRequestOptions& options,
                                    ImageDataHandler onResult) override;
    ImageRequestId requestImageDataLength(const AssetPtr& asset, ImageDataLengthHandler onResult) override;
    // A video's item plays on the clock for the asset's duration (media::SimulatedAudio under
    // "scripted-video://<local identifier>"); a photo or an unknown asset answers an error.
    ImageRequestId requestPlayerItem(const AssetPtr& asset, PlayerItemHandler onResult) override;
    void cancelImageRequest(ImageRequestId requestId) override;
    void saveImageData(std::vector<std::uint8_t> jpegData, SaveHandler onDone) override;

    struct PrivateTag {};
    explicit ScriptedPhotoLibrary(PrivateTag);

private:
    struct Source {
        gfx::ImagePtr image;
        std::vector<std::uint8_t> data;
        std::string dataUti;
    };
    struct Pending {
        AssetPtr asset;
        ImageResultHandler onImage;
        ImageDataHandler onData;
    };
    ImageAnswer chooseAnswer(const std::string& localIdentifier);
    // Numbers the request, takes its scripted answer and records it among requests().
    Request record(Request request, const Asset& asset);
    void answer(ImageRequestId id, const Request& request, Pending pending, ImageAnswer answer);
    gfx::ImagePtr sourceImage(const Asset& asset) const;

    mutable std::mutex scriptMutex_;
    AuthorizationStatus authorizationAnswer_ = AuthorizationStatus::Authorized;
    int authorizationRequests_ = 0;
    int generated_ = 0;
    std::map<std::string, Source> sources_;
    ImageAnswer defaultAnswer_ = ImageAnswer::DegradedThenFinal;
    std::map<std::string, ImageAnswer> answerFor_;
    std::deque<ImageAnswer> queued_;
    std::vector<Request> requests_;
    std::map<ImageRequestId, Pending> waiting_;
    std::optional<fnd::Error> saveError_;
    std::unique_ptr<ListingGuard> listing_;
    std::vector<std::vector<std::uint8_t>> saved_;
};

}  // namespace media

/*
 * Stands in for the device's photo library in tests by keeping a catalogue in memory and answering
 * requests from a script. An image, data or length request is numbered and recorded by record(),
 * which also picks its scripted answer; answer() then builds the result and posts it to the main
 * queue, or parks it in waiting_ until answerImageRequest() or a cancel takes it out. Player items
 * take the same record but build their own result. scriptMutex_ guards the script's state and is
 * not recursive, so it is held in short blocks and released before calling helpers that lock it
 * themselves.
 */
#include "photos/ScriptedPhotoLibrary.h"

#include "foundation/Dispatch.h"
#include "media/SimulatedAudio.h"

namespace media {

namespace {
// Code 5 marks a failure the test asked for, apart from 3 (unknown asset or no authorisation), 4
// (save without authorisation) and 7 (not a video), so a test can tell which rule refused the
// request.
fnd::Error scriptedFailure() {
    return fnd::makeError("media.photos", 5, "the scripted library failed the request");
}
}  // namespace

// addAsset() and cameraRoll() find the Camera Roll and Videos again by these titles, so the title
// constants must be the same in both places.
ScriptedPhotoLibrary::ScriptedPhotoLibrary(PrivateTag) {
    addCollection({"SCRIPTED-ROLL/L0/040", CollectionType::SmartAlbum,
                   CollectionSubtype::SmartAlbumUserLibrary, kCameraRollTitle});
    addCollection({"SCRIPTED-RECENT/L0/040", CollectionType::SmartAlbum,
                   CollectionSubtype::SmartAlbumRecentlyAdded, kRecentlyAddedTitle});
    addCollection({"SCRIPTED-VIDEOS/L0/040", CollectionType::SmartAlbum, CollectionSubtype::SmartAlbumVideos,
                   kVideosTitle});
}

// The object must be owned by a shared_ptr, because requestAuthorization() calls weak_from_this().
// make_shared needs a public constructor, and the tag argument steers callers here instead.
std::shared_ptr<ScriptedPhotoLibrary> ScriptedPhotoLibrary::create() {
    return std::make_shared<ScriptedPhotoLibrary>(PrivateTag{});
}

void ScriptedPhotoLibrary::setListing(bool listing) {
    // Takes the guard out of listing_ under the lock, so that its destructor runs after
    // scriptMutex_ is released.
    std::unique_ptr<ListingGuard> ended;
    {
        std::lock_guard lock(scriptMutex_);
        // Setting the value it already has does nothing: no second guard is made and no change is
        // announced.
        if (listing == static_cast<bool>(listing_)) return;
        if (listing) {
            listing_ = std::make_unique<ListingGuard>(*this);
        } else {
            ended = std::move(listing_);
        }
    }
    ended.reset();
    // Announced after the guard is gone, so a screen that fetches again on the notification does
    // not find this listing still open.
    if (!listing) noteChanged(true);
}

std::shared_ptr<ScriptedPhotoLibrary> ScriptedPhotoLibrary::installed() {
    return std::dynamic_pointer_cast<ScriptedPhotoLibrary>(PhotoLibrary::shared());
}

void ScriptedPhotoLibrary::setAuthorizationStatus(AuthorizationStatus status) {
    setStatus(status);
}

// Has an effect only while the status is NotDetermined; with a decided status,
// requestAuthorization() answers that status and ignores this one.
void ScriptedPhotoLibrary::setAuthorizationAnswer(AuthorizationStatus status) {
    std::lock_guard lock(scriptMutex_);
    authorizationAnswer_ = status;
}

int ScriptedPhotoLibrary::authorizationRequestCount() const {
    std::lock_guard lock(scriptMutex_);
    return authorizationRequests_;
}

void ScriptedPhotoLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> onAnswer) {
    AuthorizationStatus answer;
    {
        std::lock_guard lock(scriptMutex_);
        // Counts calls, including those made when the status is already decided and nothing would
        // be asked.
        ++authorizationRequests_;
        // Once decided, the platform answers with the decision without asking again.
        answer = authorizationStatus() == AuthorizationStatus::NotDetermined ? authorizationAnswer_
                                                                             : authorizationStatus();
    }
    // The queued block holds the library weakly, so a pending answer does not keep it alive. If
    // the library is gone by then, the handler still gets its answer. The status is set before the
    // handler runs, so a handler that fetches at once sees the new status.
    std::weak_ptr<detail::CatalogPhotoLibrary> weak = weak_from_this();
    dispatch::main().async([weak, answer, onAnswer = std::move(onAnswer)] {
        if (auto self = std::static_pointer_cast<ScriptedPhotoLibrary>(weak.lock())) self->setStatus(answer);
        if (onAnswer) onAnswer(answer);
    });
}

AssetPtr ScriptedPhotoLibrary::addAsset(ScriptedAsset scripted,
                                        const std::vector<AssetCollectionPtr>& albums) {
    auto asset = std::make_shared<Asset>();
    {
        std::lock_guard lock(scriptMutex_);
        // Assets and albums draw on the same counter: a first unnamed asset is "SCRIPTED-1/L0/001"
        // and an album added next is "SCRIPTED-ALBUM-2/L0/040". An asset that brings its own
        // identifier uses up no number.
        asset->localIdentifier = scripted.localIdentifier.empty()
                                     ? "SCRIPTED-" + std::to_string(++generated_) + "/L0/001"
                                     : scripted.localIdentifier;
    }
    asset->mediaType = scripted.mediaType;
    asset->duration = scripted.duration;
    asset->creationDate = scripted.creationDate;
    asset->pixelWidth = scripted.pixelWidth;
    asset->pixelHeight = scripted.pixelHeight;
    if (scripted.image) {
        // Orientations from 5 up swap the sides, since asset sizes are those of the upright
        // picture: a 4000 x 3000 image with orientation 6 becomes 3000 wide and 4000 high. Each
        // side is filled in separately, so a size the test gave is kept.
        const bool quarterTurn = static_cast<int>(scripted.image->orientation()) >= 5;
        if (asset->pixelWidth <= 0)
            asset->pixelWidth = quarterTurn ? scripted.image->pixelHeight() : scripted.image->pixelWidth();
        if (asset->pixelHeight <= 0)
            asset->pixelHeight = quarterTurn ? scripted.image->pixelWidth() : scripted.image->pixelHeight();
    }
    // With neither an image nor a size the asset is 640 x 480. The sizes must end up positive, as
    // sourceImage() draws its grey picture from them.
    if (asset->pixelWidth <= 0) asset->pixelWidth = 640;
    if (asset->pixelHeight <= 0) asset->pixelHeight = 480;

    std::vector<std::string> collections;
    if (auto roll = cameraRoll()) collections.push_back(roll->localIdentifier);
    if (asset->mediaType == MediaType::Video) {
        if (auto videos = collectionWithTitle(CollectionType::SmartAlbum, kVideosTitle))
            collections.push_back(videos->localIdentifier);
    }
    // Null albums are skipped, so a failed album lookup may be passed in as it is.
    for (const auto& album : albums) {
        if (album) collections.push_back(album->localIdentifier);
    }
    {
        std::lock_guard lock(scriptMutex_);
        // Stored before the asset enters the catalogue, so whoever finds the asset there also
        // finds its image and data. Adding an identifier again replaces its earlier source.
        sources_[asset->localIdentifier] =
            Source{std::move(scripted.image), std::move(scripted.data), std::move(scripted.dataUti)};
    }
    CatalogPhotoLibrary::addAsset(asset, collections);
    return asset;
}

AssetCollectionPtr ScriptedPhotoLibrary::addAlbum(std::string title, CollectionType type, int subtype) {
    std::string id;
    {
        std::lock_guard lock(scriptMutex_);
        id = "SCRIPTED-ALBUM-" + std::to_string(++generated_) + "/L0/040";
    }
    return addCollection({std::move(id), type, subtype, std::move(title)});
}

AssetCollectionPtr ScriptedPhotoLibrary::cameraRoll() const {
    return collectionWithTitle(CollectionType::SmartAlbum, kCameraRollTitle);
}

void ScriptedPhotoLibrary::setDefaultImageAnswer(ImageAnswer answer) {
    std::lock_guard lock(scriptMutex_);
    defaultAnswer_ = answer;
}

void ScriptedPhotoLibrary::setImageAnswer(const std::string& localIdentifier, ImageAnswer answer) {
    std::lock_guard lock(scriptMutex_);
    answerFor_[localIdentifier] = answer;
}

void ScriptedPhotoLibrary::queueImageAnswer(ImageAnswer answer) {
    std::lock_guard lock(scriptMutex_);
    queued_.push_back(answer);
}

// A queued answer is used up by the next request of whatever kind and for whatever asset. With
// Fail queued and Never set for an asset, that asset's first request fails and its second waits.
ImageAnswer ScriptedPhotoLibrary::chooseAnswer(const std::string& localIdentifier) {
    std::lock_guard lock(scriptMutex_);
    if (!queued_.empty()) {
        ImageAnswer a = queued_.front();
        queued_.pop_front();
        return a;
    }
    if (auto it = answerFor_.find(localIdentifier); it != answerFor_.end()) return it->second;
    return defaultAnswer_;
}

std::vector<ScriptedPhotoLibrary::Request> ScriptedPhotoLibrary::requests() const {
    std::lock_guard lock(scriptMutex_);
    return requests_;
}

// Locks scriptMutex_ itself, so callers must not hold it. The grey picture has the asset's full
// pixel size, so scaling works as it does for a real image.
gfx::ImagePtr ScriptedPhotoLibrary::sourceImage(const Asset& asset) const {
    {
        std::lock_guard lock(scriptMutex_);
        auto it = sources_.find(asset.localIdentifier);
        if (it != sources_.end() && it->second.image) return it->second.image;
    }
    return gfx::Image::filled(
        gfx::Color{0.5, 0.5, 0.5, 1},
        gfx::Size{static_cast<double>(asset.pixelWidth), static_cast<double>(asset.pixelHeight)});
}

ScriptedPhotoLibrary::Request ScriptedPhotoLibrary::record(Request request, const Asset& asset) {
    request.id = beginRequest();
    request.localIdentifier = asset.localIdentifier;
    // chooseAnswer() locks scriptMutex_, so it has to run before the lock below is taken. Null
    // assets are turned away before record(), so they leave no entry and use up no queued answer.
    request.answer = chooseAnswer(asset.localIdentifier);
    std::lock_guard lock(scriptMutex_);
    requests_.push_back(request);
    return request;
}

ImageRequestId ScriptedPhotoLibrary::requestImage(const AssetPtr& asset, PixelSize targetSize,
                                                  ContentMode contentMode, const ImageRequestOptions& options,
                                                  ImageResultHandler onResult) {
    if (!asset) return kInvalidImageRequestId;
    Request wanted;
    wanted.targetSize = targetSize;
    wanted.contentMode = contentMode;
    wanted.options = options;
    const Request r = record(std::move(wanted), *asset);
    answer(r.id, r, Pending{asset, std::move(onResult), nullptr}, r.answer);
    return r.id;
}

ImageRequestId ScriptedPhotoLibrary::requestImageData(const AssetPtr& asset,
                                                      const ImageRequestOptions& options,
                                                      ImageDataHandler onResult) {
    if (!asset) return kInvalidImageRequestId;
    Request wanted;
    wanted.imageData = true;
    wanted.targetSize = kMaximumImageSize;
    wanted.options = options;
    const Request r = record(std::move(wanted), *asset);
    answer(r.id, r, Pending{asset, nullptr, std::move(onResult)}, r.answer);
    return r.id;
}

ImageRequestId ScriptedPhotoLibrary::requestImageDataLength(const AssetPtr& asset,
                                                            ImageDataLengthHandler onResult) {
    if (!asset) return kInvalidImageRequestId;
    Request wanted;
    wanted.dataLength = true;
    wanted.targetSize = kMaximumImageSize;
    const Request r = record(std::move(wanted), *asset);
    // Wraps the length handler as a data handler, so the count is taken from the very bytes a data
    // request would deliver, including a JPEG made on the spot. The wrapper is never empty, even
    // around an empty handler, so answer() takes its data path.
    auto length = [onResult = std::move(onResult)](fnd::Result<ImageData> data, const ImageInfo&) {
        if (!onResult) return;
        if (!data) {
            onResult(data.error());
        } else {
            onResult(static_cast<std::uint64_t>(data->bytes.size()));
        }
    };
    answer(r.id, r, Pending{asset, nullptr, std::move(length)}, r.answer);
    return r.id;
}

// Recorded with neither imageData nor dataLength set. An unknown asset or missing authorisation is
// reported first, then a wrong media type, then a scripted Fail; the other answers, InCloud
// included, give the item. A request answered Never is not put in waiting_, so
// answerImageRequest() returns false for it.
ImageRequestId ScriptedPhotoLibrary::requestPlayerItem(const AssetPtr& asset, PlayerItemHandler onResult) {
    if (!asset) return kInvalidImageRequestId;
    const Request r = record(Request{}, *asset);
    auto known = assetWithIdentifier(asset->localIdentifier);
    fnd::Result<std::shared_ptr<PlayerItem>> result = scriptedFailure();
    if (!known || authorizationStatus() != AuthorizationStatus::Authorized) {
        result = fnd::makeError("media.photos", 3, "no such video in the library");
    } else if (known->mediaType != MediaType::Video) {
        result = fnd::makeError("media.photos", 7, "the asset is not a video");
    } else if (r.answer != ImageAnswer::Fail && r.answer != ImageAnswer::Never) {
        // Uses the catalogue's entry rather than the caller's asset, so the duration is the
        // library's own. The track is registered under the url before the item is created from it.
        const std::string url = "scripted-video://" + known->localIdentifier;
        SimulatedTrack track;
        track.loadDelay = 0.05;
        track.duration = known->duration;
        SimulatedAudio::shared().setTrack(url, track);
        result = PlayerItem::create(url);
    }
    // Never: the item does not come (a library that never answers).
    if (r.answer == ImageAnswer::Never) return r.id;
    deliverOnMain(r.id, true, [onResult = std::move(onResult), result = std::move(result)]() mutable {
        ImageInfo info;
        if (!result) info.error = result.error();
        if (onResult) onResult(std::move(result), info);
    });
    return r.id;
}

bool ScriptedPhotoLibrary::answerImageRequest(ImageRequestId requestId, ImageAnswer answerWith) {
    Pending pending;
    Request request;
    {
        std::lock_guard lock(scriptMutex_);
        auto it = waiting_.find(requestId);
        if (it == waiting_.end()) return false;
        // Taken out of waiting_ so that it can be answered once; answering with Never parks it
        // again and still returns true. The recorded request is copied for its target size,
        // content mode and options, and keeps Never as its recorded answer.
        pending = std::move(it->second);
        waiting_.erase(it);
        for (auto& r : requests_) {
            if (r.id == requestId) request = r;
        }
    }
    // Catches a request cancelled after it was taken from waiting_ above.
    if (!isLive(requestId)) return false;
    answer(requestId, request, std::move(pending), answerWith);
    return true;
}

void ScriptedPhotoLibrary::answer(ImageRequestId id, const Request& request, Pending pending,
                                  ImageAnswer how) {
    // Parked before the asset or the authorisation is looked at. Both are judged when the answer
    // is finally given, so a request may still fail if access was withdrawn while it waited.
    if (how == ImageAnswer::Never) {
        std::lock_guard lock(scriptMutex_);
        waiting_[id] = std::move(pending);
        return;
    }
    const bool known = assetWithIdentifier(pending.asset->localIdentifier) != nullptr &&
                       authorizationStatus() == AuthorizationStatus::Authorized;
    const bool fail = how == ImageAnswer::Fail || !known;

    if (pending.onData) {
        auto handler = std::make_shared<ImageDataHandler>(std::move(pending.onData));
        fnd::Result<ImageData> result = scriptedFailure();
        if (!fail) {
            ImageData data;
            {
                std::lock_guard lock(scriptMutex_);
                // An asset without a source gets an empty one here, which leads to the generated
                // JPEG below.
                const Source& s = sources_[pending.asset->localIdentifier];
                data.bytes = s.data;
                data.dataUti = s.dataUti;
            }
            // Runs outside the lock because sourceImage() takes it. The type is overwritten along
            // with the bytes, since they are now JPEG whatever type the test named.
            if (data.bytes.empty()) {
                auto jpeg = sourceImage(*pending.asset)->jpegData(0.9);
                if (jpeg) data.bytes = std::move(*jpeg);
                data.dataUti = "public.jpeg";
            }
            result = std::move(data);
        }
        ImageInfo info;
        if (!result) info.error = result.error();
        deliverOnMain(id, true, [handler, result = std::move(result), info]() mutable {
            if (*handler) (*handler)(std::move(result), info);
        });
        return;
    }

    // Shared because the preview and the final image are two separate deliveries that call the
    // same handler.
    auto handler = std::make_shared<ImageResultHandler>(std::move(pending.onImage));
    // `last` is false for the preview alone, as another image follows it; the final image, an
    // error and an in-cloud answer each end the request.
    const auto post = [&](gfx::ImagePtr image, const ImageInfo& info, bool last) {
        deliverOnMain(id, last, [handler, image = std::move(image), info] {
            if (*handler) (*handler)(image, info);
        });
    };
    const auto failWith = [&](fnd::Error error) {
        ImageInfo info;
        info.error = std::move(error);
        post(nullptr, info, true);
    };
    if (fail) {
        failWith(known ? scriptedFailure()
                       : fnd::makeError("media.photos", 3, "no such photo in the library"));
        return;
    }
    if (how == ImageAnswer::InCloud) {
        ImageInfo info;
        info.inCloud = true;
        post(nullptr, info, true);
        return;
    }
    const gfx::ImagePtr source = sourceImage(*pending.asset);
    // Worked out from the asset's recorded size, not the image's: a 4000 x 3000 asset fitted into
    // 400 x 400 gives 400 x 300. Just the width is passed to the scaling below.
    const PixelSize finalSize = finalImageSize(*pending.asset, request.targetSize, request.contentMode);
    // FastFormat gets a preview just as Opportunistic does. Even when one is wanted,
    // degradedImageSize() may give none for a small final image, and then the final one comes
    // alone.
    const bool withPreview = how == ImageAnswer::DegradedThenFinal &&
                             request.options.deliveryMode != DeliveryMode::HighQualityFormat;
    if (withPreview) {
        if (auto previewSize = degradedImageSize(finalSize)) {
            auto preview = source->scaledToWidth(previewSize->width);
            // A preview that cannot be made ends the request with its error, and no final image
            // follows.
            if (!preview) return failWith(preview.error());
            ImageInfo info;
            info.degraded = true;
            post(*preview, info, false);
        }
    }
    auto final = source->scaledToWidth(finalSize.width);
    if (!final) return failWith(final.error());
    post(*final, ImageInfo{}, true);
}

// Forgets a parked request and marks the record, then lets the base class silence answers already
// posted. A request that has finished is marked cancelled too, so the flag tells that cancel was
// called, not that it came in time.
void ScriptedPhotoLibrary::cancelImageRequest(ImageRequestId requestId) {
    {
        std::lock_guard lock(scriptMutex_);
        waiting_.erase(requestId);
        for (auto& r : requests_) {
            if (r.id == requestId) r.cancelled = true;
        }
    }
    CatalogPhotoLibrary::cancelImageRequest(requestId);
}

// Stays in force for each later save until it is set to nullopt.
void ScriptedPhotoLibrary::setSaveErrorForTesting(std::optional<fnd::Error> error) {
    std::lock_guard lock(scriptMutex_);
    saveError_ = std::move(error);
}

std::vector<std::vector<std::uint8_t>> ScriptedPhotoLibrary::savedImageData() const {
    std::lock_guard lock(scriptMutex_);
    return saved_;
}

void ScriptedPhotoLibrary::saveImageData(std::vector<std::uint8_t> jpegData, SaveHandler onDone) {
    std::optional<fnd::Error> error;
    {
        std::lock_guard lock(scriptMutex_);
        // Kept before any check, so savedImageData() also holds the data of saves that failed.
        saved_.push_back(jpegData);
        error = saveError_;
    }
    fnd::Result<std::string> result =
        fnd::makeError("media.photos", 4, "the photo library is not authorised");
    if (error) {
        result = *error;
    } else if (authorizationStatus() == AuthorizationStatus::Authorized) {
        // Data that does not decode is refused and adds no asset. The scripted error comes before
        // the authorisation check, and both come before decoding.
        auto image = gfx::Image::decodeWithinLimit(jpegData);
        if (!image) {
            result = image.error().withContext("saving photo");
        } else {
            ScriptedAsset asset;
            asset.image = *image;
            asset.creationDate = fnd::Date(fnd::Clock::current().unixNow());
            // Moved only after decoding has read it. Later data requests return these exact bytes
            // instead of a new encoding.
            asset.data = std::move(jpegData);
            // The asset is in the library before this method returns, while the handler hears of
            // it later on the main queue.
            result = addAsset(std::move(asset))->localIdentifier;
        }
    }
    dispatch::main().async([onDone = std::move(onDone), result = std::move(result)]() mutable {
        if (onDone) onDone(std::move(result));
    });
}

}  // namespace media

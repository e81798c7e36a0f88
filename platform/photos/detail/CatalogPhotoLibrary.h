// What both photo-library backends share: the in-memory catalogue of assets
// and albums answering fetches (thread-safe), the authorisation status, and
// the bookkeeping of image requests so that a cancelled request hears
// nothing more. Backends decide how images are made.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "photos/PhotoLibrary.h"

namespace media::detail {

class CatalogPhotoLibrary : public PhotoLibrary, public std::enable_shared_from_this<CatalogPhotoLibrary> {
public:
    AuthorizationStatus authorizationStatus() const override;
    FetchResult<AssetCollection> fetchAssetCollections(CollectionType type, int subtype) const override;
    FetchResult<Asset> fetchAssets(const AssetCollection& collection,
                                   const FetchOptions& options = {}) const override;
    FetchResult<Asset> fetchAllAssets(const FetchOptions& options = {}) const override;
    FetchResult<Asset> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers,
                                                       const FetchOptions& options = {}) const override;
    void cancelImageRequest(ImageRequestId requestId) override;
    // Without a prompt a NotDetermined library stays so until someone sets its status.
    void setAuthorizationPrompt(AuthorizationPrompt prompt);
    // (The defaults repeat the interface's: a default argument is not inherited by an override.)

protected:
    void setStatus(AuthorizationStatus status);

    // While a listing runs (for the life of one of these), fetches of albums and of the whole
    // library wait for it to end: they never see a half-made catalogue, and the listing itself
    // may run off the launch. A fetch by identifiers answers what the listing has read so far
    // (`knowDuringListing`) or the catalogue holds; for the others it waits for the listing,
    // except on the main thread, which never waits for one: there `assetNotListedYet` answers them.
    class ListingGuard {
    public:
        explicit ListingGuard(CatalogPhotoLibrary& library);
        ~ListingGuard();
        ListingGuard(const ListingGuard&) = delete;
        ListingGuard& operator=(const ListingGuard&) = delete;

    private:
        CatalogPhotoLibrary& library_;
    };
    // An asset the running listing has read, answered by identifier until the listing ends.
    void knowDuringListing(AssetPtr asset);
    // For a fetch by identifiers on the main thread while a listing runs: the asset of an
    // identifier the listing has not read yet, if the backend can tell it at once (null: not in
    // the library, as far as is known). Called without the catalogue's lock held.
    virtual AssetPtr assetNotListedYet(const std::string& localIdentifier) const;

    // Catalogue. Albums list their assets in the order they were appended.
    AssetCollectionPtr addCollection(AssetCollection collection);
    void addAsset(AssetPtr asset, const std::vector<std::string>& collectionIdentifiers);
    void clearCatalog();
    AssetPtr assetWithIdentifier(const std::string& localIdentifier) const;
    AssetCollectionPtr collectionWithTitle(CollectionType type, const std::string& title) const;

    // Requests: live from begin until their last delivery or a cancel.
    ImageRequestId beginRequest();
    bool isLive(ImageRequestId id) const;
    // Runs `deliver` on the main queue unless the request was cancelled first;
    // `last` ends the request.
    void deliverOnMain(ImageRequestId id, bool last, std::function<void()> deliver);

private:
    // Called with mutex_ held by a fetch that found the library not authorised.
    void askOnceLocked() const;
    FetchResult<Asset> finish(std::vector<AssetPtr> assets, const FetchOptions& options) const;

    void beginListing();
    void endListing();
    // Takes mutex_ once no listing runs.
    std::unique_lock<std::mutex> lockListed() const;

    mutable std::mutex mutex_;
    mutable std::condition_variable listed_;
    int listings_ = 0;
    AuthorizationStatus status_ = AuthorizationStatus::Authorized;
    std::vector<AssetPtr> assets_;
    std::map<std::string, AssetPtr> byIdentifier_;
    std::map<std::string, AssetPtr> knownDuringListing_;
    std::vector<AssetCollectionPtr> collections_;
    std::map<std::string, std::vector<std::string>> members_;  // collection id -> asset ids
    std::set<ImageRequestId> live_;
    AuthorizationPrompt prompt_;
    mutable bool asked_ = false;
};

}  // namespace media::detail

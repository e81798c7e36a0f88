// What both photo-library backends share: the in-memory catalogue of assets
// and albums answering fetches (thread-safe), the authorisation status, and
// the bookkeeping of image requests so that a cancelled request hears
// nothing more. Backends decide how images are made.
#pragma once

#include <chrono>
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

    // Whether a listing runs: fetches then answer what it has read so far (see ListingGuard).
    bool isListing() const override;
    // Blocks until no listing runs, at most `realTimeout` seconds; false when one still runs.
    // For workers, tests and benches: a screen waits for the change notification instead.
    [[nodiscard]] bool waitUntilListed(double realTimeout) const;

protected:
    void setStatus(AuthorizationStatus status);

    // While a listing runs (for the life of one of these), no fetch waits for it: fetches
    // answer the catalogue as it stands, which the listing fills as it reads (and replaces
    // with its result at its end), and the library posts kPhotoLibraryDidChangeNotification on
    // the main queue as it goes. A fetch by identifiers asks `assetNotListedYet` for an
    // identifier the catalogue does not hold yet, while the library is not listed whole.
    class ListingGuard {
    public:
        explicit ListingGuard(CatalogPhotoLibrary& library);
        ~ListingGuard();
        ListingGuard(const ListingGuard&) = delete;
        ListingGuard& operator=(const ListingGuard&) = delete;

    private:
        CatalogPhotoLibrary& library_;
    };
    // For a fetch by identifiers while the library is not listed whole (a listing runs, or the
    // last one did not read all of it; any thread): the asset of an identifier it has not read
    // yet, if the backend can tell it at once, without waiting for a listing (null: not in the
    // library, as far as is known yet). Called without the catalogue's lock held.
    virtual AssetPtr assetNotListedYet(const std::string& localIdentifier) const;

    // The library's contents changed: kPhotoLibraryDidChangeNotification is posted on the main
    // queue, at once when `now` (a listing's start and end, a save), else at most one every
    // kChangeInterval while changes keep coming, the last change never left unposted.
    void noteChanged(bool now);
    static constexpr double kChangeInterval = 0.5;

    // Catalogue. Albums list their assets in the order they were appended. A collection added
    // twice (by identifier) is kept once.
    AssetCollectionPtr addCollection(AssetCollection collection);
    void addAsset(AssetPtr asset, const std::vector<std::string>& collectionIdentifiers);
    struct Entry {
        AssetPtr asset;
        std::vector<std::string> collections;
    };
    // Replaces the whole catalogue at once (the end of a listing).
    void replaceCatalog(std::vector<AssetCollection> collections, std::vector<Entry> assets);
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

    mutable std::mutex mutex_;
    mutable std::condition_variable listed_;
    int listings_ = 0;
    AuthorizationStatus status_ = AuthorizationStatus::Authorized;
    std::vector<AssetPtr> assets_;
    std::map<std::string, AssetPtr> byIdentifier_;
    std::vector<AssetCollectionPtr> collections_;
    std::map<std::string, std::vector<std::string>> members_;  // collection id -> asset ids
    std::set<ImageRequestId> live_;
    AuthorizationPrompt prompt_;
    mutable bool asked_ = false;
    bool changePosted_ = false;
    std::chrono::steady_clock::time_point lastChange_{};
};

}  // namespace media::detail

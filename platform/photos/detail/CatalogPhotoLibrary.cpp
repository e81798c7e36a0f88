/*
 * Works out image sizes and keeps a photo catalogue in memory, with its access status and its live
 * image requests. One mutex guards all the shared state and is not recursive, so methods that take
 * it must not call each other while holding it. Fetches copy shared pointers out under the lock,
 * then filter and sort their own copy unlocked. Prompts, change posts and image deliveries go
 * through the main queue holding only a weak pointer, so a destroyed library drops them, and they
 * call out with the lock released.
 */
#include "photos/detail/CatalogPhotoLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

namespace media {

// The request acts as a bit mask that must cover every bit of the actual subtype. A request of 6
// matches an actual 2, since 6 & 2 is 2, but a request of 2 does not match an actual 6. An actual
// subtype of 0 matches any request.
bool collectionSubtypeMatches(int requested, int actual) {
    return requested == actual || (requested & actual) == actual;
}

// Scales by one factor, so the proportions stay and nothing is cropped. A 4000x3000 asset for a
// 200x200 target gives 267x200 with AspectFill and 200x150 otherwise. The factor is capped at 1,
// so a small asset is not enlarged, and a target without a positive width and height means full
// size.
PixelSize finalImageSize(const Asset& asset, PixelSize target, ContentMode mode) {
    const int w = std::max(asset.pixelWidth, 1);
    const int h = std::max(asset.pixelHeight, 1);
    if (target.width <= 0 || target.height <= 0) return {w, h};
    const double sx = static_cast<double>(target.width) / w;
    const double sy = static_cast<double>(target.height) / h;
    const double s = std::min(1.0, mode == ContentMode::AspectFill ? std::max(sx, sy) : std::min(sx, sy));
    return {std::max(1, static_cast<int>(std::lround(w * s))),
            std::max(1, static_cast<int>(std::lround(h * s)))};
}

std::optional<PixelSize> degradedImageSize(PixelSize finalSize) {
    // Width alone decides: a tall picture no wider than the degraded width gets no degraded
    // version.
    if (finalSize.width <= kDegradedImageWidth) return std::nullopt;
    const double s = static_cast<double>(kDegradedImageWidth) / finalSize.width;
    return PixelSize{kDegradedImageWidth, std::max(1, static_cast<int>(std::lround(finalSize.height * s)))};
}

namespace detail {

AuthorizationStatus CatalogPhotoLibrary::authorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void CatalogPhotoLibrary::setStatus(AuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

void CatalogPhotoLibrary::beginListing() {
    std::lock_guard lock(mutex_);
    // A count, not a flag, because listings may overlap: with two begun and one ended, the library
    // still counts as listing.
    ++listings_;
}

void CatalogPhotoLibrary::endListing() {
    {
        std::lock_guard lock(mutex_);
        --listings_;
    }
    // Notified after the lock is let go, so a woken waiter can take the mutex at once.
    listed_.notify_all();
}

CatalogPhotoLibrary::ListingGuard::ListingGuard(CatalogPhotoLibrary& library) : library_(library) {
    library_.beginListing();
}

CatalogPhotoLibrary::ListingGuard::~ListingGuard() {
    library_.endListing();
}

bool CatalogPhotoLibrary::isListing() const {
    std::lock_guard lock(mutex_);
    return listings_ > 0;
}

bool CatalogPhotoLibrary::waitUntilListed(double realTimeout) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked again on every wake, and its value at the timeout is the result, so
    // a listing that ends just in time still gives true.
    return listed_.wait_for(lock, std::chrono::duration<double>(realTimeout),
                            [this] { return listings_ == 0; });
}

void CatalogPhotoLibrary::noteChanged(bool now) {
    double delay = 0;
    if (!now) {
        // At most one post every kChangeInterval; a change made meanwhile goes with the next one,
        // which always comes (the screens fetch what the library holds when it comes).
        std::lock_guard lock(mutex_);
        // A post is already on its way, and observers fetch only when it arrives, so it covers
        // this change too.
        if (changePosted_) return;
        changePosted_ = true;
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - lastChange_;
        // With a 0.5 second interval, a change 0.2 seconds after the last post waits 0.3 seconds,
        // and one 2 seconds after it does not wait.
        delay = std::max(0.0, kChangeInterval - since.count());
    }
    std::weak_ptr<CatalogPhotoLibrary> weak = weak_from_this();
    auto post = [weak, now] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            // Cleared before posting, so a change made by an observer schedules a post of its own.
            // An immediate post leaves the flag alone, because a delayed post may still be queued.
            if (!now) self->changePosted_ = false;
            self->lastChange_ = std::chrono::steady_clock::now();
        }
        // Posted outside the lock, since an observer that fetches from the library takes the same
        // mutex.
        fnd::NotificationCenter::defaultCenter().post(kPhotoLibraryDidChangeNotification, self);
    };
    if (delay > 0) {
        dispatch::main().after(delay, std::move(post));
    } else {
        dispatch::main().async(std::move(post));
    }
}

void CatalogPhotoLibrary::setAuthorizationPrompt(AuthorizationPrompt prompt) {
    std::lock_guard lock(mutex_);
    prompt_ = std::move(prompt);
}

// Marks the question as asked only once there is a prompt to show, so fetches made before
// setAuthorizationPrompt do not use up the single ask.
void CatalogPhotoLibrary::askOnceLocked() const {
    if (status_ != AuthorizationStatus::NotDetermined || asked_ || !prompt_) return;
    asked_ = true;
    std::weak_ptr<const CatalogPhotoLibrary> weak = weak_from_this();
    // The caller holds the mutex, so the prompt is copied and run later on the main queue, where
    // its answer can take the lock.
    dispatch::main().async([weak, prompt = prompt_] {
        prompt([weak](bool granted) {
            auto self = std::const_pointer_cast<CatalogPhotoLibrary>(weak.lock());
            // A status set while the prompt was open wins over the answer.
            if (!self || self->authorizationStatus() != AuthorizationStatus::NotDetermined) return;
            self->setStatus(granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied);
        });
    });
}

FetchResult<AssetCollection> CatalogPhotoLibrary::fetchAssetCollections(CollectionType type,
                                                                        int subtype) const {
    std::lock_guard lock(mutex_);
    if (status_ != AuthorizationStatus::Authorized) {
        askOnceLocked();
        return {};
    }
    std::vector<AssetCollectionPtr> out;
    for (const auto& c : collections_) {
        if (c->type == type && collectionSubtypeMatches(subtype, c->subtype)) out.push_back(c);
    }
    return FetchResult<AssetCollection>(std::move(out));
}

FetchResult<Asset> CatalogPhotoLibrary::finish(std::vector<AssetPtr> assets,
                                               const FetchOptions& options) const {
    // Filtering comes first, so the sort handles only the assets that stay.
    if (options.mediaType) {
        std::erase_if(assets, [&](const AssetPtr& a) { return a->mediaType != *options.mediaType; });
    }
    if (options.sort != SortOrder::LibraryOrder) {
        // Undated assets sort first, as the platform's nil-first ordering does.
        const auto key = [](const AssetPtr& a) { return a->creationDate.value_or(fnd::Date::distantPast()); };
        // The stable sort keeps assets of equal date in their incoming order both ways, because
        // descending swaps the operands instead of reversing the result. Undated assets therefore
        // come last when descending.
        std::stable_sort(assets.begin(), assets.end(), [&](const AssetPtr& a, const AssetPtr& b) {
            return options.sort == SortOrder::CreationDateAscending ? key(a) < key(b) : key(b) < key(a);
        });
    }
    return FetchResult<Asset>(std::move(assets));
}

FetchResult<Asset> CatalogPhotoLibrary::fetchAssets(const AssetCollection& collection,
                                                    const FetchOptions& options) const {
    std::vector<AssetPtr> assets;
    {
        std::lock_guard lock(mutex_);
        if (status_ != AuthorizationStatus::Authorized) {
            askOnceLocked();
            return {};
        }
        auto it = members_.find(collection.localIdentifier);
        if (it == members_.end()) return {};
        for (const auto& id : it->second) {
            // Members are held as identifiers, and one without an asset in the catalogue is
            // skipped.
            if (auto a = byIdentifier_.find(id); a != byIdentifier_.end()) assets.push_back(a->second);
        }
    }
    return finish(std::move(assets), options);
}

FetchResult<Asset> CatalogPhotoLibrary::fetchAllAssets(const FetchOptions& options) const {
    std::vector<AssetPtr> assets;
    {
        std::lock_guard lock(mutex_);
        if (status_ != AuthorizationStatus::Authorized) {
            askOnceLocked();
            return {};
        }
        assets = assets_;
    }
    return finish(std::move(assets), options);
}

FetchResult<Asset> CatalogPhotoLibrary::fetchAssetsWithLocalIdentifiers(
    const std::vector<std::string>& identifiers, const FetchOptions& options) const {
    // In the order asked, repeats left out; null until found.
    std::vector<std::string> wanted;
    {
        std::set<std::string> seen;
        for (const auto& id : identifiers) {
            // Asking for a, b, a leaves a, b: the set tells repeats and the vector keeps the
            // order.
            if (seen.insert(id).second) wanted.push_back(id);
        }
    }
    std::vector<AssetPtr> found(wanted.size());
    bool missing = false;
    {
        std::lock_guard lock(mutex_);
        if (status_ != AuthorizationStatus::Authorized) {
            askOnceLocked();
            return {};
        }
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (auto it = byIdentifier_.find(wanted[i]); it != byIdentifier_.end()) found[i] = it->second;
            missing = missing || !found[i];
        }
    }
    // No thread waits for a listing: rows ask for their photos on the main thread, and the
    // upload worker tries a photo not listed yet again later. (isListedWhole() takes the lock.)
    if (missing && !isListedWhole()) {
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            // Only the gaps are filled, so an asset found in the catalogue is kept, and each late
            // one lands in the place it was asked for.
            if (!found[i]) found[i] = assetNotListedYet(wanted[i]);
        }
    }
    // Nulls go only now, because until here an index in found stands for the same index in wanted.
    std::erase(found, nullptr);
    return finish(std::move(found), options);
}

AssetPtr CatalogPhotoLibrary::assetNotListedYet(const std::string&) const {
    return nullptr;
}

AssetCollectionPtr CatalogPhotoLibrary::addCollection(AssetCollection collection) {
    auto c = std::make_shared<const AssetCollection>(std::move(collection));
    std::lock_guard lock(mutex_);
    for (const auto& known : collections_) {
        // The collection already held is returned, and the new one's title and other fields are
        // dropped.
        if (known->localIdentifier == c->localIdentifier) return known;
    }
    collections_.push_back(c);
    // Creates an empty member list, or leaves one that addAsset has already started as it is.
    members_[c->localIdentifier];
    return c;
}

void CatalogPhotoLibrary::addAsset(AssetPtr asset, const std::vector<std::string>& collectionIdentifiers) {
    std::lock_guard lock(mutex_);
    // The first asset with an identifier wins. A repeat changes nothing, not even its albums, so
    // an asset must come with all its collections in one call.
    if (!byIdentifier_.emplace(asset->localIdentifier, asset).second) return;
    assets_.push_back(asset);
    for (const auto& c : collectionIdentifiers) members_[c].push_back(asset->localIdentifier);
}

void CatalogPhotoLibrary::replaceCatalog(std::vector<AssetCollection> collections,
                                         std::vector<Entry> assets) {
    std::vector<AssetCollectionPtr> newCollections;
    std::map<std::string, std::vector<std::string>> newMembers;
    for (auto& c : collections) {
        // The identifier must be read before the next line moves the collection away.
        newMembers[c.localIdentifier];
        newCollections.push_back(std::make_shared<const AssetCollection>(std::move(c)));
    }
    std::vector<AssetPtr> newAssets;
    std::map<std::string, AssetPtr> newById;
    for (auto& e : assets) {
        if (!newById.emplace(e.asset->localIdentifier, e.asset).second) continue;
        for (const auto& c : e.collections) newMembers[c].push_back(e.asset->localIdentifier);
        newAssets.push_back(std::move(e.asset));
    }
    // Everything is built before locking, and the four swaps share one lock, so a fetch sees the
    // old catalogue or the new, not a mixture. The lock is declared after the new containers, so
    // it is released before they are destroyed.
    std::lock_guard lock(mutex_);
    // Swapped, so that the old catalogue is freed after the lock is let go.
    collections_.swap(newCollections);
    members_.swap(newMembers);
    assets_.swap(newAssets);
    byIdentifier_.swap(newById);
}

AssetPtr CatalogPhotoLibrary::assetWithIdentifier(const std::string& localIdentifier) const {
    std::lock_guard lock(mutex_);
    auto it = byIdentifier_.find(localIdentifier);
    return it == byIdentifier_.end() ? nullptr : it->second;
}

AssetCollectionPtr CatalogPhotoLibrary::collectionWithTitle(CollectionType type,
                                                            const std::string& title) const {
    std::lock_guard lock(mutex_);
    for (const auto& c : collections_) {
        if (c->type == type && c->localizedTitle == title) return c;
    }
    return nullptr;
}

ImageRequestId CatalogPhotoLibrary::beginRequest() {
    // Process-wide, so an id never names a request of another library.
    static std::atomic<ImageRequestId> next{1};
    const ImageRequestId id = next.fetch_add(1);
    std::lock_guard lock(mutex_);
    live_.insert(id);
    return id;
}

bool CatalogPhotoLibrary::isLive(ImageRequestId id) const {
    std::lock_guard lock(mutex_);
    return live_.contains(id);
}

void CatalogPhotoLibrary::cancelImageRequest(ImageRequestId requestId) {
    std::lock_guard lock(mutex_);
    // Erasing an identifier that has already ended does nothing, so a late or repeated cancel is
    // harmless.
    live_.erase(requestId);
}

void CatalogPhotoLibrary::deliverOnMain(ImageRequestId id, bool last, std::function<void()> deliver) {
    std::weak_ptr<CatalogPhotoLibrary> weak = weak_from_this();
    dispatch::main().async([weak, id, last, deliver = std::move(deliver)] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            // Checked when the block runs, not when it is queued, so a cancel also stops
            // deliveries already waiting on the main queue.
            if (!self->live_.contains(id)) return;
            // The request ends before its last delivery runs, so isLive already answers false
            // inside it.
            if (last) self->live_.erase(id);
        }
        deliver();
    });
}

}  // namespace detail
}  // namespace media

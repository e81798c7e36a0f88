#include "photos/detail/CatalogPhotoLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"

namespace media {

bool collectionSubtypeMatches(int requested, int actual) {
    return requested == actual || (requested & actual) == actual;
}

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
    ++listings_;
}

void CatalogPhotoLibrary::endListing() {
    {
        std::lock_guard lock(mutex_);
        if (--listings_ == 0) knownDuringListing_.clear();
    }
    listed_.notify_all();
}

CatalogPhotoLibrary::ListingGuard::ListingGuard(CatalogPhotoLibrary& library) : library_(library) {
    library_.beginListing();
}

CatalogPhotoLibrary::ListingGuard::~ListingGuard() {
    library_.endListing();
}

void CatalogPhotoLibrary::knowDuringListing(AssetPtr asset) {
    std::lock_guard lock(mutex_);
    if (listings_ == 0) return;
    const std::string id = asset->localIdentifier;
    knownDuringListing_.insert_or_assign(id, std::move(asset));
}

std::unique_lock<std::mutex> CatalogPhotoLibrary::lockListed() const {
    std::unique_lock lock(mutex_);
    listed_.wait(lock, [this] { return listings_ == 0; });
    return lock;
}

void CatalogPhotoLibrary::setAuthorizationPrompt(AuthorizationPrompt prompt) {
    std::lock_guard lock(mutex_);
    prompt_ = std::move(prompt);
}

void CatalogPhotoLibrary::askOnceLocked() const {
    if (status_ != AuthorizationStatus::NotDetermined || asked_ || !prompt_) return;
    asked_ = true;
    std::weak_ptr<const CatalogPhotoLibrary> weak = weak_from_this();
    dispatch::main().async([weak, prompt = prompt_] {
        prompt([weak](bool granted) {
            auto self = std::const_pointer_cast<CatalogPhotoLibrary>(weak.lock());
            if (!self || self->authorizationStatus() != AuthorizationStatus::NotDetermined) return;
            self->setStatus(granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied);
        });
    });
}

FetchResult<AssetCollection> CatalogPhotoLibrary::fetchAssetCollections(CollectionType type,
                                                                        int subtype) const {
    auto lock = lockListed();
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
    if (options.mediaType) {
        std::erase_if(assets, [&](const AssetPtr& a) { return a->mediaType != *options.mediaType; });
    }
    if (options.sort != SortOrder::LibraryOrder) {
        // Undated assets sort first, as the platform's nil-first ordering does.
        const auto key = [](const AssetPtr& a) { return a->creationDate.value_or(fnd::Date::distantPast()); };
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
        auto lock = lockListed();
        if (status_ != AuthorizationStatus::Authorized) {
            askOnceLocked();
            return {};
        }
        auto it = members_.find(collection.localIdentifier);
        if (it == members_.end()) return {};
        for (const auto& id : it->second) {
            if (auto a = byIdentifier_.find(id); a != byIdentifier_.end()) assets.push_back(a->second);
        }
    }
    return finish(std::move(assets), options);
}

FetchResult<Asset> CatalogPhotoLibrary::fetchAllAssets(const FetchOptions& options) const {
    std::vector<AssetPtr> assets;
    {
        auto lock = lockListed();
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
            if (seen.insert(id).second) wanted.push_back(id);
        }
    }
    std::vector<AssetPtr> found(wanted.size());
    bool listing = false;
    {
        std::unique_lock lock(mutex_);
        if (status_ != AuthorizationStatus::Authorized) {
            askOnceLocked();
            return {};
        }
        const auto lookUp = [&] {
            bool missing = false;
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                if (found[i]) continue;
                if (auto k = knownDuringListing_.find(wanted[i]); k != knownDuringListing_.end()) {
                    found[i] = k->second;
                } else if (auto it = byIdentifier_.find(wanted[i]); it != byIdentifier_.end()) {
                    found[i] = it->second;
                }
                missing = missing || !found[i];
            }
            return missing;
        };
        listing = lookUp() && listings_ > 0;
        // Off the main thread (the upload worker) a photo not listed yet is waited for, never
        // taken for one that is gone.
        if (listing && !fnd::RunLoop::main().isCurrentThread()) {
            listed_.wait(lock, [this] { return listings_ == 0; });
            lookUp();
            listing = false;
        }
    }
    // The main thread never waits for a listing: rows ask for their photos there.
    if (listing) {
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (!found[i]) found[i] = assetNotListedYet(wanted[i]);
        }
    }
    std::erase(found, nullptr);
    return finish(std::move(found), options);
}

AssetPtr CatalogPhotoLibrary::assetNotListedYet(const std::string&) const {
    return nullptr;
}

AssetCollectionPtr CatalogPhotoLibrary::addCollection(AssetCollection collection) {
    auto c = std::make_shared<const AssetCollection>(std::move(collection));
    std::lock_guard lock(mutex_);
    collections_.push_back(c);
    members_[c->localIdentifier];
    return c;
}

void CatalogPhotoLibrary::addAsset(AssetPtr asset, const std::vector<std::string>& collectionIdentifiers) {
    std::lock_guard lock(mutex_);
    if (!byIdentifier_.emplace(asset->localIdentifier, asset).second) return;
    assets_.push_back(asset);
    for (const auto& c : collectionIdentifiers) members_[c].push_back(asset->localIdentifier);
}

void CatalogPhotoLibrary::clearCatalog() {
    std::lock_guard lock(mutex_);
    assets_.clear();
    byIdentifier_.clear();
    collections_.clear();
    members_.clear();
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
    live_.erase(requestId);
}

void CatalogPhotoLibrary::deliverOnMain(ImageRequestId id, bool last, std::function<void()> deliver) {
    std::weak_ptr<CatalogPhotoLibrary> weak = weak_from_this();
    dispatch::main().async([weak, id, last, deliver = std::move(deliver)] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            if (!self->live_.contains(id)) return;
            if (last) self->live_.erase(id);
        }
        deliver();
    });
}

}  // namespace detail
}  // namespace media

/*
 * Keeps an album's fetch result, its lazily built models and its selected count in step. Both
 * result setters and setSelectedModels end in checkSelectedModels, so the count follows either
 * input.
 */
#include "Picker/AlbumModel.h"

#include <string_view>
#include <unordered_set>

#include "Picker/ImageManager.h"
#include "foundation/UserDefaults.h"

namespace {

bool allowed(const char* key) {
    // A missing key counts as off, like a value other than "1".
    auto value = fnd::UserDefaults::standard().stringForKey(key);
    return value && *value == "1";
}

}  // namespace

void AlbumModel::setResult(media::FetchResult<media::Asset> result) {
    result_ = std::move(result);
    models_.clear();
    // Makes the next models() call build the list again from the new result.
    hasModels_ = false;
    checkSelectedModels();
}

const std::vector<AssetModelPtr>& AlbumModel::models() const {
    if (!hasModels_) {
        ImageManager::manager().getAssetsFromFetchResult(
            result_, allowed(kPickerAllowPickingVideoKey), allowed(kPickerAllowPickingImageKey),
            [this](std::vector<AssetModelPtr> models) { models_ = std::move(models); });
        // A separate flag, so an album with no models is not queried again. The handler must have
        // filled models_ by this point.
        hasModels_ = true;
    }
    return models_;
}

void AlbumModel::setResultAndModels(media::FetchResult<media::Asset> result,
                                    std::vector<AssetModelPtr> models) {
    result_ = std::move(result);
    models_ = std::move(models);
    count = static_cast<std::int64_t>(models_.size());
    hasModels_ = true;
    checkSelectedModels();
}

void AlbumModel::setSelectedModels(std::vector<AssetModelPtr> selected) {
    selectedModels_ = std::move(selected);
    checkSelectedModels();
}

void AlbumModel::checkSelectedModels() {
    selectedCount = 0;
    if (selectedModels_.empty() || result_.empty()) return;
    // A set, so a photo selected twice counts once: identifiers A, A, B give a size of 2, and the
    // scan stops once both are found.
    std::unordered_set<std::string_view> wanted;
    for (const auto& model : selectedModels_) {
        if (auto asset = libraryAsset(model->asset)) wanted.insert(asset->localIdentifier);
    }
    if (wanted.empty()) return;
    // One pass over the album's assets, no model made: the photos a grid of it would list.
    // The selected models hold their assets, so the identifiers stay alive meanwhile.
    for (const auto& asset : result_) {
        if (!ImageManager::isListedAsset(*asset) || !wanted.contains(asset->localIdentifier)) continue;
        if (++selectedCount == wanted.size()) break;
    }
}

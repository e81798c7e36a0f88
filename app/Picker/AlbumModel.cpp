#include "Picker/AlbumModel.h"

#include "Picker/ImageManager.h"
#include "foundation/UserDefaults.h"

namespace {

bool allowed(const char* key) {
    auto value = fnd::UserDefaults::standard().stringForKey(key);
    return value && *value == "1";
}

}  // namespace

void AlbumModel::setResult(media::FetchResult<media::Asset> result) {
    result_ = std::move(result);
    models_.clear();
    hasModels_ = false;
    listed_.clear();
    indexed_ = false;
    checkSelectedModels();
}

const std::vector<AssetModelPtr>& AlbumModel::models() const {
    if (!hasModels_) {
        ImageManager::manager().getAssetsFromFetchResult(result_, allowed(kPickerAllowPickingVideoKey),
                                                         allowed(kPickerAllowPickingImageKey),
                                                         [this](std::vector<AssetModelPtr> models) {
                                                             models_ = std::move(models);
                                                         });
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
    listed_.clear();
    indexed_ = false;
    checkSelectedModels();
}

void AlbumModel::setSelectedModels(std::vector<AssetModelPtr> selected) {
    selectedModels_ = std::move(selected);
    checkSelectedModels();
}

void AlbumModel::checkSelectedModels() {
    selectedCount = 0;
    if (selectedModels_.empty() || result_.empty()) return;
    if (!indexed_) {
        // The photos a grid of this album would list (its models): those large enough to pick.
        listed_.reserve(result_.count());
        for (const auto& asset : result_) {
            if (ImageManager::isListedAsset(*asset)) listed_.insert(asset->localIdentifier);
        }
        indexed_ = true;
    }
    std::unordered_set<std::string_view> counted;
    for (const auto& model : selectedModels_) {
        auto asset = libraryAsset(model->asset);
        if (asset && listed_.contains(asset->localIdentifier) && counted.insert(asset->localIdentifier).second)
            ++selectedCount;
    }
}

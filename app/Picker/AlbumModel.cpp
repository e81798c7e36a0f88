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
    ImageManager::manager().getAssetsFromFetchResult(result_, allowed(kPickerAllowPickingVideoKey),
                                                     allowed(kPickerAllowPickingImageKey),
                                                     [this](std::vector<AssetModelPtr> models) {
                                                         models_ = std::move(models);
                                                         hasModels_ = true;
                                                     });
    if (!selectedModels_.empty()) checkSelectedModels();
}

void AlbumModel::setResultAndModels(media::FetchResult<media::Asset> result,
                                    std::vector<AssetModelPtr> models) {
    result_ = std::move(result);
    models_ = std::move(models);
    count = static_cast<std::int64_t>(models_.size());
    hasModels_ = true;
    if (!selectedModels_.empty()) checkSelectedModels();
}

void AlbumModel::setSelectedModels(std::vector<AssetModelPtr> selected) {
    selectedModels_ = std::move(selected);
    if (hasModels_) checkSelectedModels();
}

void AlbumModel::checkSelectedModels() {
    selectedCount = 0;
    const auto selected = assetsOf(selectedModels_);
    for (const auto& model : models_) {
        if (ImageManager::isAssetsArray(selected, model->asset)) ++selectedCount;
    }
}

// One album of the library: its display name, its count of photos large enough to pick,
// its asset models (built when its fetch result is set) and how many of them are in the
// picker's current selection (shown on the album row). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Picker/AssetModel.h"
#include "photos/PhotoLibrary.h"

class AlbumModel {
public:
    std::string name;
    std::int64_t count = 0;
    // The library's album it was fetched from (fetched again when the library changes).
    media::AssetCollectionPtr collection;

    const media::FetchResult<media::Asset>& result() const { return result_; }
    // Builds `models` with the picking flags the container left in the user defaults.
    void setResult(media::FetchResult<media::Asset> result);
    const std::vector<AssetModelPtr>& models() const { return models_; }
    void setModels(std::vector<AssetModelPtr> models) { models_ = std::move(models); }
    // The album fetched again with its models already made (the grid keeps the ones it had).
    void setResultAndModels(media::FetchResult<media::Asset> result, std::vector<AssetModelPtr> models);
    const std::vector<AssetModelPtr>& selectedModels() const { return selectedModels_; }
    void setSelectedModels(std::vector<AssetModelPtr> selected);
    std::uint64_t selectedCount = 0;
    void checkSelectedModels();

private:
    media::FetchResult<media::Asset> result_;
    std::vector<AssetModelPtr> models_;
    std::vector<AssetModelPtr> selectedModels_;
    bool hasModels_ = false;
};
using AlbumModelPtr = std::shared_ptr<AlbumModel>;

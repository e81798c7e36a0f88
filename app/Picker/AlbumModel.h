// One album of the library: its display name, its count of photos large enough to pick, its
// fetch result (the newest asset is the row's cover), how many of its photos are in the
// picker's current selection (shown on the album row), and its asset models. A row needs no
// model: they are made the first time `models()` is asked (a grid opens the album), so listing
// the albums of a library of 50,000 photos makes none. Main thread.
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
    // Models are made later, on the first `models()`, with the picking flags the container
    // left in the user defaults.
    void setResult(media::FetchResult<media::Asset> result);
    const std::vector<AssetModelPtr>& models() const;
    void setModels(std::vector<AssetModelPtr> models) {
        models_ = std::move(models);
        hasModels_ = true;
    }
    // The album fetched again with its models already made (the grid keeps the ones it had).
    void setResultAndModels(media::FetchResult<media::Asset> result, std::vector<AssetModelPtr> models);
    const std::vector<AssetModelPtr>& selectedModels() const { return selectedModels_; }
    void setSelectedModels(std::vector<AssetModelPtr> selected);
    // The selected library photos this album holds among those it lists: one pass over its
    // assets against the selection's identifiers, no model made.
    std::uint64_t selectedCount = 0;
    void checkSelectedModels();

private:
    media::FetchResult<media::Asset> result_;
    mutable std::vector<AssetModelPtr> models_;
    std::vector<AssetModelPtr> selectedModels_;
    mutable bool hasModels_ = false;
};
using AlbumModelPtr = std::shared_ptr<AlbumModel>;

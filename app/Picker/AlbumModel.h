// One album of the library: its display name, its count of photos large enough to pick, its
// fetch result (the newest asset is the row's cover), how many of its photos are in the
// picker's current selection (shown on the album row), and its asset models. A row needs no
// model: they are made the first time `models()` is asked (a grid opens the album), so listing
// the albums of a library of 50,000 photos makes none. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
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
    void setModels(std::vector<AssetModelPtr> models) { models_ = std::move(models); }
    // The album fetched again with its models already made (the grid keeps the ones it had).
    void setResultAndModels(media::FetchResult<media::Asset> result, std::vector<AssetModelPtr> models);
    const std::vector<AssetModelPtr>& selectedModels() const { return selectedModels_; }
    void setSelectedModels(std::vector<AssetModelPtr> selected);
    // The selected library photos this album holds among those it lists: a look-up per
    // selected photo (the album's identifiers are gathered once per result, when a selection
    // first asks), never a pass over models.
    std::uint64_t selectedCount = 0;
    void checkSelectedModels();

private:
    media::FetchResult<media::Asset> result_;
    mutable std::vector<AssetModelPtr> models_;
    std::vector<AssetModelPtr> selectedModels_;
    mutable bool hasModels_ = false;
    // Identifiers of result_'s listed photos (pointing into its assets); empty until asked.
    std::unordered_set<std::string_view> listed_;
    bool indexed_ = false;
};
using AlbumModelPtr = std::shared_ptr<AlbumModel>;

// One photo or video the picker can show and select, made from a library asset or from a
// picture of the member's own record (so an edited record opens with its photos chosen).
// A model of a library asset knows whether that photo already belongs to an uploaded
// picture (`isUp`), which the grid and preview pages mark. Main thread.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "photos/PhotoLibrary.h"

class Pics;

// What a model, or a handed-in selection, holds as its asset: nothing (a record picture
// whose library photo is gone), a library asset, a record picture, or an address text.
using PickerAsset = std::variant<std::monostate, media::AssetPtr, std::shared_ptr<Pics>, std::string>;

// The platform's equality: library assets by identifier, pictures by identity, texts by
// value; nothing equals nothing (an absent asset is never "contained").
bool sameAsset(const PickerAsset& a, const PickerAsset& b);
media::AssetPtr libraryAsset(const PickerAsset& asset);
const std::string* addressAsset(const PickerAsset& asset);

enum AssetModelMediaType : std::uint32_t {
    AssetModelMediaTypePhoto = 0,
    AssetModelMediaTypeVideo = 2,
    AssetModelMediaTypeAudio = 3
};

inline constexpr std::int64_t kNSNotFound = std::numeric_limits<std::int64_t>::max();

class AssetModel {
public:
    static std::shared_ptr<AssetModel> modelWithAsset(const PickerAsset& asset, std::uint32_t type);
    static std::shared_ptr<AssetModel> modelWithAsset(const PickerAsset& asset, std::uint32_t type,
                                                      std::string timeLength);
    // How many models this process has made so far: what a screen's reload cost, for tests and
    // benchmarks (a list of albums should make none).
    static std::uint64_t madeCount();

    PickerAsset asset;
    bool isSelected = false;
    // Whether the photo already belongs to an uploaded picture: looked up the first time it is
    // asked (a cell shows it, a selection checks it), not when the model is made, so listing an
    // album of 50,000 photos makes no 50,000 look-ups in the store.
    bool isUp() const;
    void setIsUp(bool up) { isUp_ = up; }
    std::uint32_t type = AssetModelMediaTypePhoto;
    std::string timeLength;
    std::string photoTime;
    std::int64_t index = kNSNotFound;
    std::string localidentifier;

private:
    mutable std::optional<bool> isUp_;
};
using AssetModelPtr = std::shared_ptr<AssetModel>;

// The assets of a list of models, in order.
std::vector<PickerAsset> assetsOf(const std::vector<AssetModelPtr>& models);

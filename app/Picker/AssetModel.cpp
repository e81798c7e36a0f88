/*
 * Makes picker models from library assets and record pictures, and compares and unwraps the asset
 * variant they hold. A record picture is resolved once, when its model is made: to its library
 * photo, to nothing if that is gone, or to its picture address. The upload state is looked up
 * later and then kept.
 */
#include "Picker/AssetModel.h"

#include <atomic>

#include "Reusable/Pics.h"
#include "Reusable/UploadedPhotoLookup.h"

bool sameAsset(const PickerAsset& a, const PickerAsset& b) {
    // Equal indexes mean both hold the same alternative, so the std::get calls on b below cannot
    // throw.
    if (a.index() != b.index()) return false;
    if (auto x = std::get_if<media::AssetPtr>(&a)) {
        const auto& y = std::get<media::AssetPtr>(b);
        return *x && y && **x == *y;
    }
    if (auto x = std::get_if<std::shared_ptr<Pics>>(&a))
        return *x && *x == std::get<std::shared_ptr<Pics>>(b);
    if (auto x = std::get_if<std::string>(&a)) return *x == std::get<std::string>(b);
    return false;
}

media::AssetPtr libraryAsset(const PickerAsset& asset) {
    if (auto a = std::get_if<media::AssetPtr>(&asset)) return *a;
    return nullptr;
}

const std::string* addressAsset(const PickerAsset& asset) {
    return std::get_if<std::string>(&asset);
}

namespace {

std::atomic<std::uint64_t> modelsMade{0};

}  // namespace

std::uint64_t AssetModel::madeCount() {
    return modelsMade.load(std::memory_order_relaxed);
}

std::shared_ptr<AssetModel> AssetModel::modelWithAsset(const PickerAsset& asset, std::uint32_t type) {
    // The form with a time length comes through here too, so each model is counted once.
    modelsMade.fetch_add(1, std::memory_order_relaxed);
    auto model = std::make_shared<AssetModel>();
    model->asset = asset;
    if (auto photo = libraryAsset(asset)) {
        model->localidentifier = photo->localIdentifier;
    } else if (auto pics = std::get_if<std::shared_ptr<Pics>>(&asset); pics && *pics) {
        const auto& picture = **pics;
        if (!picture.assetsId().empty()) {
            model->localidentifier = picture.assetsId();
            auto found = media::PhotoLibrary::shared()->fetchAssetsWithLocalIdentifiers({picture.assetsId()});
            model->asset = found.empty() ? PickerAsset{} : PickerAsset{found.firstObject()};
        } else {
            model->asset = picture.size800();
        }
        model->photoTime = picture.photoTime();
        // A preset answer keeps isUp() from looking the picture up.
        model->setIsUp(false);
    }
    model->isSelected = false;
    model->type = type;
    return model;
}

std::shared_ptr<AssetModel> AssetModel::modelWithAsset(const PickerAsset& asset, std::uint32_t type,
                                                       std::string timeLength) {
    auto model = modelWithAsset(asset, type);
    model->timeLength = std::move(timeLength);
    return model;
}

bool AssetModel::isUp() const {
    // The first answer is kept for the model's lifetime unless setIsUp replaces it. A model
    // without a library asset answers false.
    if (!isUp_) {
        const auto photo = libraryAsset(asset);
        isUp_ = photo && UploadedPhotoLookup::picIsUpload(photo->localIdentifier);
    }
    return *isUp_;
}

std::vector<PickerAsset> assetsOf(const std::vector<AssetModelPtr>& models) {
    std::vector<PickerAsset> out;
    out.reserve(models.size());
    // A null model still gives an empty entry, so positions match the input.
    for (const auto& m : models) out.push_back(m ? m->asset : PickerAsset{});
    return out;
}

// The photo library of real runs: the JPEG, PNG and GIF photos and the MP4,
// M4V, MOV and WebM videos of a folder (videos are also in "Videos"; their
// picture is the first frame, their date the file's modification time).
// Every photo is in the camera roll; each first-level sub-folder is a user
// album titled by its name (holding the photos at any depth below it).
// Creation dates come from EXIF DateTimeOriginal, else the file's modification
// time. Local identifiers derive from the relative path, so they stay the same
// across runs. Decoding and scaling run on a global queue; handlers run on the
// main queue. Hidden files and folders are left out.
#pragma once

#include <filesystem>
#include <map>

#include "photos/detail/CatalogPhotoLibrary.h"

namespace media {
namespace detail {
struct PhotoFileInfo;
}

class FolderPhotoLibrary final : public detail::CatalogPhotoLibrary {
public:
    // Scans `folder` now. A missing or unreadable folder is an error
    // ("media.photos", 1); files that are not readable photos are skipped (logged).
    [[nodiscard]] static fnd::Result<std::shared_ptr<FolderPhotoLibrary>> open(
        std::filesystem::path folder, AuthorizationStatus status = AuthorizationStatus::Authorized);

    // Scans the folder again (albums and assets are rebuilt; identifiers stay).
    [[nodiscard]] fnd::Status reload();
    const std::filesystem::path& folder() const { return folder_; }
    std::optional<std::filesystem::path> pathOfAsset(const std::string& localIdentifier) const;

    // The identifier a file at `relativePath` (to the folder) gets.
    static std::string localIdentifierForPath(const std::filesystem::path& relativePath);

    void requestAuthorization(std::function<void(AuthorizationStatus)> onAnswer) override;
    ImageRequestId requestImage(const AssetPtr& asset, PixelSize targetSize, ContentMode contentMode,
                                const ImageRequestOptions& options, ImageResultHandler onResult) override;
    ImageRequestId requestImageData(const AssetPtr& asset, const ImageRequestOptions& options,
                                    ImageDataHandler onResult) override;
    // A video file's item plays the file; a photo has none.
    ImageRequestId requestPlayerItem(const AssetPtr& asset, PlayerItemHandler onResult) override;
    // Writes "IMG_<unix seconds>_<n>.jpg" at the top of the folder.
    void saveImageData(std::vector<std::uint8_t> jpegData, SaveHandler onDone) override;

    struct PrivateTag {};
    FolderPhotoLibrary(PrivateTag, std::filesystem::path folder, AuthorizationStatus status);

private:
    struct File {
        std::filesystem::path path;
        int orientation = 1;
        std::string dataUti;
        bool video = false;
    };
    std::optional<File> fileOf(const std::string& localIdentifier) const;
    void addFile(const std::filesystem::path& path, const std::string& album,
                 const detail::PhotoFileInfo& info);

    std::filesystem::path folder_;
    mutable std::mutex filesMutex_;
    std::map<std::string, File> files_;
};

}  // namespace media

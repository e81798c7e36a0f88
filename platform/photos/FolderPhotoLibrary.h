// The photo library of real runs: the JPEG, PNG and GIF photos and the MP4,
// M4V, MOV and WebM videos of a folder (videos are also in "Videos"; their
// picture is the first frame, their date the file's modification time).
// Every photo is in the camera roll; each first-level sub-folder is a user
// album titled by its name (holding the photos at any depth below it).
// Creation dates come from EXIF DateTimeOriginal, else the file's modification
// time. Local identifiers derive from the relative path, so they stay the same
// across runs. Decoding and scaling run on a global queue; handlers run on the
// main queue. Hidden files and folders are left out.
//
// Listing reads each file's header, the photos' first; a video whose headers do not tell is
// opened by the decoder, but only within kListingDecoderSeconds of the listing's start: past it,
// the videos still undecided are left out (logged). So a listing of any folder ends in bounded
// time. A read error while listing (a failing disk, a folder removed while listed) ends the walk
// with what it found, logged. A file that cannot be opened now (too few descriptors, no memory)
// is left out of that listing, logged, as a broken one is; but a broken file leaves the listing
// whole, and one that cannot be read now does not: a fetch by identifiers reads its header again
// when asked (a photo's), until the next listing. A listing that failed, was cut short or left
// out a file it could not read then leaves the library not whole (isListedWhole()), and the
// folder is listed again, kFirstRelistingDelay later, the delay doubling up to
// kLongestRelistingDelay, until a listing reads it whole. No fetch waits for a listing: they
// answer what it has read so far (a fetch by identifiers also a photo the walk has met, its header
// read there and then), and the library posts kPhotoLibraryDidChangeNotification as the listing
// goes on and when it ends.
// The walk reads each folder whole and closes it before it goes into the folders it holds, so it
// holds one open folder whatever the depth; it goes kMaxFolderDepth folders deep (logged).
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>

#include "photos/detail/CatalogPhotoLibrary.h"

namespace media {
namespace detail {
struct PhotoFileInfo;
}

// How long after its start a listing may still open videos with the decoder.
inline constexpr double kListingDecoderSeconds = 20;
// How many folders below the photo folder the walk goes; what lies deeper is left out (logged).
inline constexpr int kMaxFolderDepth = 100;
// After a listing that failed or was cut short, how long until the folder is listed again.
inline constexpr double kFirstRelistingDelay = 5;
inline constexpr double kLongestRelistingDelay = 300;

class FolderPhotoLibrary final : public detail::CatalogPhotoLibrary {
public:
    // A missing folder, or one that is no folder, is an error ("media.photos", 1). The folder is
    // listed on a worker (the launch does not wait for it, nor does any fetch).
    // Files that are not readable photos are skipped (logged).
    [[nodiscard]] static fnd::Result<std::shared_ptr<FolderPhotoLibrary>> open(
        std::filesystem::path folder, AuthorizationStatus status = AuthorizationStatus::Authorized,
        double decoderSeconds = kListingDecoderSeconds);
    // As open, for a folder that may not be readable now (not there yet, few descriptors): the
    // library starts empty and not whole, and lists the folder again until it can.
    static std::shared_ptr<FolderPhotoLibrary> openUnchecked(
        std::filesystem::path folder, AuthorizationStatus status = AuthorizationStatus::Authorized,
        double decoderSeconds = kListingDecoderSeconds);

    // Lists the folder again, now (albums and assets are rebuilt; identifiers stay). A read error
    // part of the way is answered, after what was found before it has been listed.
    [[nodiscard]] fnd::Status reload();
    // Stops the running listing and any later one at the next file (the program is ending); what
    // was read stays. Every listing stops so when the process exits.
    void stopListing();
    const std::filesystem::path& folder() const { return folder_; }
    bool isListedWhole() const override;
    std::optional<std::filesystem::path> pathOfAsset(const std::string& localIdentifier) const;

    // The identifier a file at `relativePath` (to the folder) gets.
    static std::string localIdentifierForPath(const std::filesystem::path& relativePath);

    void requestAuthorization(std::function<void(AuthorizationStatus)> onAnswer) override;
    ImageRequestId requestImage(const AssetPtr& asset, PixelSize targetSize, ContentMode contentMode,
                                const ImageRequestOptions& options, ImageResultHandler onResult) override;
    ImageRequestId requestImageData(const AssetPtr& asset, const ImageRequestOptions& options,
                                    ImageDataHandler onResult) override;
    ImageRequestId requestImageDataLength(const AssetPtr& asset, ImageDataLengthHandler onResult) override;
    // A video file's item plays the file; a photo has none.
    ImageRequestId requestPlayerItem(const AssetPtr& asset, PlayerItemHandler onResult) override;
    // Writes "IMG_<unix seconds>_<n>.jpg" at the top of the folder.
    void saveImageData(std::vector<std::uint8_t> jpegData, SaveHandler onDone) override;

    // Called on the listing's thread with each entry of the folder as the walk meets it (before
    // a folder is walked into), and with each file before its header is read and once it is (or
    // could not be). Process-wide; the test harness clears it before each test.
    enum class ListingStep { Seen, Reading, Read };
    static void setListingHookForTesting(std::function<void(ListingStep, const std::filesystem::path&)> hook);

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
    AssetPtr assetOf(const std::filesystem::path& path, const detail::PhotoFileInfo& info) const;
    std::vector<std::string> collectionsOf(const Asset& asset, const std::string& album) const;
    void addFile(const std::filesystem::path& path, const std::string& album,
                 const detail::PhotoFileInfo& info);

    AssetPtr assetNotListedYet(const std::string& localIdentifier) const override;
    bool stopped() const;

    fnd::Status listNow();
    // listNow, with anything it throws answered as an error: a listing always ends. One that did
    // not read the whole folder is begun again later. Called with listingMutex_ held.
    fnd::Status listNowCaught();
    // A listing on a worker; fetches do not wait for it.
    void listInBackground();
    void scheduleRelisting();

    std::filesystem::path folder_;
    double decoderSeconds_ = kListingDecoderSeconds;
    std::atomic<bool> stopped_{false};
    std::mutex listingMutex_;  // one listing at a time
    std::atomic<bool> listedWhole_{false};
    std::atomic<bool> relistingDue_{false};  // a later listing is scheduled
    double relistingDelay_ = 0;              // guarded by listingMutex_
    mutable std::mutex filesMutex_;          // taken before the catalogue's lock, never after it
    // Every file answered by identifier: the listed ones, those the running listing has read,
    // those a fetch by identifiers read for itself, the saved ones.
    mutable std::map<std::string, File> files_;
    // Of the running listing, guarded by filesMutex_: whether one runs, the files its walk has
    // met so far, and the photos saved meanwhile (kept when the listing's result replaces the
    // catalogue).
    bool listing_ = false;
    std::map<std::string, std::filesystem::path> walked_;
    std::vector<std::filesystem::path> savedDuringListing_;
    // The files the last listing left out because they could not be read then (too few
    // descriptors), by identifier; guarded by filesMutex_.
    std::map<std::string, std::filesystem::path> unreadNow_;
};

}  // namespace media

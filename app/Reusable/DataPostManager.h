// The upload queue of records composed on the device: two chains side by side, pictures (status
// 0, oldest first, one at a time, uploaded to "Center/Share/uploadPhoto") and records (status 0,
// oldest first, posted as "addShare", "addShares" or "editShare"). A record waits at -1 until its
// pictures settle, so the chains need no other ordering. Flags, live queries and the scheduling
// steps belong to the main thread; the workers run on the background queue with database handles
// of their own and reach the chain again only through exactly one next step on the main queue.
// While no member is signed in a chain rests: the records wait for their maker's next sign-in.
// A new record's post is marked before it leaves and unmarked by its answer; a record still
// marked when it is taken again is first looked for on the server (PostedCopyLookup), so a lost
// answer never makes a second copy.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Reusable/APIError.h"
#include "Reusable/ApiResult.h"
#include "Reusable/PostedCopyLookup.h"
#include "Reusable/RequestHandle.h"
#include "db/Database.h"
#include "graphics/Image.h"
#include "photos/PhotoLibrary.h"

class DataPostManager : public std::enable_shared_from_this<DataPostManager> {
public:
    static constexpr double kShareNextStepDelay = 0.1;
    static constexpr double kPicNextStepDelay = 1.0;
    static constexpr double kPicTransportRetryDelay = 5.0;
    // A record that keeps failing without a refusal is resent at the fixed delay this many times
    // in a row, then with a delay that doubles up to kShareRetryMaxDelay.
    static constexpr int kShareRetriesAtFixedDelay = 5;
    static constexpr double kShareRetryMaxDelay = 60.0;
    // A photo the library does not deliver within this time is slow, not missing: the picture
    // waits again (status 0) and is taken after the others, no sooner than kSlowPhotoRetryDelay
    // later, with twice the time (up to kPhotoRequestTimeoutMax). Only a photo the library does
    // not hold is marked missing; one not read yet while the library is still listed, or not
    // listed whole, waits too. A read that fails while the library still holds the photo (no
    // descriptor, memory or room to decode it, a read error, a failed encode) is a passing fault:
    // the picture waits the same way. A picture's photo is read at most kPhotoReadTries times in
    // a run: a photo whose last read never answered is then taken as missing (the member is
    // told); one whose last read failed waits for the next run.
    static constexpr double kPhotoRequestTimeout = 30.0;
    static constexpr double kPhotoRequestTimeoutMax = 480.0;
    static constexpr double kSlowPhotoRetryDelay = 30.0;
    static constexpr int kPhotoReadTries = 5;
    static constexpr double kPhotoGivenUpFlashSeconds = 2.0;
    // A photo the library has not read yet is taken again after the others, this much later.
    static constexpr double kPhotoNotReadYetDelay = 5.0;
    static constexpr int kPhotoWidth = 600;
    static constexpr double kJpegQuality = 0.9;
    static constexpr const char* kMissingPhotoMessage = "无法从本地相册中获取图片";
    static constexpr const char* kBabyHeaderUpdateNotification = "babyHeaderUpdate";

    // Made on the first call (main thread), with its live queries on the shared handle.
    static DataPostManager& sharedInstance();

    bool picProcessing = false;
    bool shareProcessing = false;

    // One scheduling step of a chain (main thread): hands the worker out while the chain's live
    // query is not empty, else lets the chain go idle.
    virtual void proccessShare();
    virtual void proccessPic();
    // The picture the picture chain has taken (at 1) and not settled yet, if the queue exists: a
    // repair of interrupted uploads leaves it alone. Any thread.
    [[nodiscard]] static std::optional<std::string> pictureBeingSent();
    // The library asset for a local identifier; none for a blank or unknown one. Any thread.
    [[nodiscard]] static media::AssetPtr getAsset(const std::string& localIdentifier);

    // ---- the record chain (background queue unless noted)
    void postShareWorker();
    void postShareSucceeded(const std::string& iden, const ApiResult& result, bool wasNew,
                            const std::string& babyIds);
    void postShareFailed(const std::string& iden, const APIError& error);
    void restartShareChain();  // main queue
    // A new record whose last post went unanswered: marked posted from the server's copy, or
    // left ready (unmarked) to be posted again when the server has none.
    void settleUnansweredPost(const std::string& iden, const PostedCopyLookup::Outcome& outcome);

    // ---- the picture chain (background queue unless noted)
    void uploadPicWorker();
    // Runs on the main queue (where the photo library answers); encodes off it.
    void uploadPicCompletion(const gfx::ImagePtr& image, const media::ImageInfo& info,
                             const std::string& iden);
    void uploadPicSucceeded(const std::string& iden, const ApiResult& result);
    void uploadPicFailed(const std::string& iden, const APIError& error);
    void saveUploadTask(const std::string& iden, const std::shared_ptr<RequestHandle>& request);
    void restartPicChain();  // main queue

    // True while a worker step of either chain is running on the background queue.
    bool workerBusyForTesting() const { return busySteps_.load() > 0; }
    // How many next steps of each chain have run.
    int picRestartsForTesting() const { return picRestarts_; }
    int shareRestartsForTesting() const { return shareRestarts_; }

    DataPostManager();
    virtual ~DataPostManager() = default;
    DataPostManager(const DataPostManager&) = delete;
    DataPostManager& operator=(const DataPostManager&) = delete;

private:
    enum class Chain { Pictures, Records };
    void makeQueries();
    void scheduleNext(Chain chain, double delay);
    void onBackground(void (DataPostManager::*step)());
    template <typename F>
    void background(F&& body);
    [[nodiscard]] std::shared_ptr<db::Database> openHandle() const;
    void requestPhoto(const std::string& iden, const media::AssetPtr& asset);
    void markPhotoMissing(const std::string& iden);
    // The picture back to 0 (nothing else written), the chain's next step after `delay`.
    void putPictureBack(const std::string& iden, double delay);
    // Background queue: the photo's read took longer than `timeout`.
    void photoReadTimedOut(const std::string& iden, double timeout);
    // Background queue: the photo could not be read or encoded now (`why`, for the log); missing
    // only when the library no longer holds it.
    void photoReadFailed(const std::string& iden, const std::string& why);
    // One more failed read of the picture's photo: how many it has had in this run.
    int countFailedRead(const std::string& iden);
    // Not taken again for `seconds` (the others go first); its next read is given `timeout`.
    void deferPicture(const std::string& iden, double seconds, std::optional<double> timeout = {});
    void forgetSlowPhoto(const std::string& iden);
    void sendPhoto(const std::string& iden, std::string jpeg);
    double shareRetryDelay();

    db::Configuration configuration_;
    db::Results shareResult_;
    db::Results picResult_;
    bool queriesMade_ = false;
    int picRestarts_ = 0;
    int shareRestarts_ = 0;
    std::atomic<int> busySteps_{0};
    std::atomic<int> shareRetries_{0};
    // Pictures whose photo was slow to read in this run: the time its next read gets, and the
    // monotonic time (nanoseconds) before which it is not taken again.
    struct SlowPhoto {
        double timeout = kPhotoRequestTimeout;
        std::int64_t notBefore = 0;
        int failedReads = 0;
    };
    mutable std::mutex sendingMutex_;
    std::optional<std::string> pictureBeingSent_;
    mutable std::mutex slowMutex_;
    std::map<std::string, SlowPhoto> slowPhotos_;
    // The photo read in flight, or one past its time whose thread may still be in it (main
    // thread). While it has not answered no other read starts, so a hung disk holds one thread.
    struct PhotoRead {
        std::string iden;
        int attempt = 0;       // the try whose time-out counts
        bool waiting = false;  // a try waits for its answer
    };
    std::shared_ptr<PhotoRead> photoRead_;
};

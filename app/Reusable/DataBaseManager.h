// The single owner of the local record store: fixes the file ("db_Velmor" beside the default
// file in documents), its schema version 3 and migration, opens the main thread's shared handle,
// repairs uploads that an interruption left at "being sent" (at every set-up, the first one
// before the upload queue takes anything, and on every activation; never the picture the queue
// is sending), starts the upload queue after
// every committed change while a member is signed in, and empties the store at sign-out of all
// but what the server has not accepted yet. A store that another process holds locked (or a
// passing fault of the file) is set up again kStoreRetryDelay later, as often as it takes, and
// the queue starts then. Main thread, except where a method says otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "db/Database.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Result.h"

class DataBaseManager : public std::enable_shared_from_this<DataBaseManager> {
public:
    static constexpr const char* kDatabaseFileName = "db_Velmor";
    // The store's own file extension, also that of the default file beside it.
    static constexpr const char* kDatabaseFileExtension = ".sqlite";
    static constexpr const char* kDefaultFileName = "default";
    static constexpr std::uint64_t kSchemaVersion = 3;
    // How long after an activation the upload tasks are checked.
    static constexpr double kActivationCheckDelay = 0.3;
    // How long after a set-up that failed for a passing reason (the store locked by another
    // process, a fault of the file) it is tried again.
    static constexpr double kStoreRetryDelay = 1.0;

    // Made on the first call (main thread): set up, then observing the application's activations.
    static DataBaseManager& sharedInstance();
    // The instance if it was made, without making it.
    static std::shared_ptr<DataBaseManager> existingInstance();

    // The main thread's handle, opened on the first read with the default configuration of that
    // moment; empty (and logged) while the file cannot be opened, and tried again on the next read.
    virtual std::shared_ptr<db::Database> database();
    // The change observation is registered: the store is set up.
    bool hasToken() const { return token_.has_value(); }
    // The store was set up once in this process (its interrupted uploads repaired): the upload
    // queue takes records and pictures only from then on.
    bool isReady() const { return repaired_; }
    // A set-up or a sign-in's clean-up is waiting for its retry.
    bool retryPendingForTesting() const { return retryPending_; }
    // Stops and drops the change observation (and a pending retry of the set-up); false when
    // there was no observation.
    bool stopToken();

    virtual void appDidBecomeActive();
    virtual void checkUploadTasks();
    // Configures and opens the store, repairs upload states and registers the change handler.
    // Does nothing while the change observation exists.
    virtual void setupDatabase();
    // Starts each idle upload chain, for a signed-in member only.
    virtual void startPost();
    // The sign-out clean-up, in one write transaction: deletes every object of every record type
    // except the records the server has not accepted yet (any status but posted) with their feed
    // entries, pictures and tags. Those stay with their maker (`Share.userId`) until the maker
    // signs in again and the queue posts them, or another member signs in (memberSignedIn).
    [[nodiscard]] virtual fnd::Status clear();
    // After a sign-in stored `memberId`'s token: sets the store up, deletes the unsent records
    // another member made (with what hangs on them), then starts the queue for what is left.
    virtual void memberSignedIn(std::int64_t memberId);
    // The deletion of memberSignedIn alone, in one write transaction on `handle`.
    [[nodiscard]] static fnd::Status removeUnsentRecordsOfOthers(db::Database& handle, std::int64_t memberId);

    // The configuration setupDatabase installs as the default one.
    [[nodiscard]] static db::Configuration makeConfiguration();
    // The version-0 step: every stored record's integer height becomes a floating value.
    [[nodiscard]] static fnd::Status migrate(db::Migration& migration, std::uint64_t oldVersion);
    // On one handle, pictures (and, with records, records) at status 1 go back to 0, oldest first,
    // in one write transaction, except the picture the upload queue is sending
    // (DataPostManager::pictureBeingSent). Answers how many were changed.
    [[nodiscard]] static fnd::Result<std::size_t> resetInterruptedUploads(db::Database& handle, bool records);

    // Points the session's sign-out and reachability seams at this owner (keeps the other hooks).
    static void installSessionHooks();

    DataBaseManager() = default;
    virtual ~DataBaseManager() = default;
    DataBaseManager(const DataBaseManager&) = delete;
    DataBaseManager& operator=(const DataBaseManager&) = delete;

private:
    void changed(db::DatabaseNotification notification);
    // A failure a later try may not meet (the store locked, a fault of the file).
    static bool isPassing(const fnd::Error& error);
    // Sets the store up again (and finishes a pending sign-in) kStoreRetryDelay from now.
    void retryLater();
    void retry();

    std::shared_ptr<db::Database> database_;
    std::optional<fnd::Error> openError_;  // why the last open failed
    std::int64_t failedAt_ = 0;            // when it failed (monotonic nanoseconds)
    bool repaired_ = false;
    bool retryPending_ = false;
    std::uint64_t retryGeneration_ = 0;  // a stop of the observation drops the retries before it
    // A sign-in whose clean-up of other members' records could not run yet.
    std::optional<std::int64_t> pendingMember_;
    std::optional<db::NotificationToken> token_;
    fnd::ObserverToken activation_;
    // Set while the set-up's own repair write is still to be delivered: it starts nothing.
    bool ignoreSetupCommit_ = false;
};

// The shared main-thread handle (the owner's `database`, made and set up on first use).
std::shared_ptr<db::Database> database();

#include "Reusable/DataBaseManager.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Reusable/AppSession.h"
#include "Reusable/AppShellHooks.h"
#include "Reusable/Comment.h"
#include "Reusable/DataPostManager.h"
#include "Reusable/Feed.h"
#include "Reusable/Like.h"
#include "Reusable/Pics.h"
#include "Reusable/RequestClient.h"
#include "Reusable/Share.h"
#include "Reusable/Tags.h"
#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "log/Log.h"
#include "ui/Application.h"

namespace {

struct Storage {
    std::mutex mutex;
    std::shared_ptr<DataBaseManager> instance;
};

Storage& storage() {
    static Storage s;
    return s;
}

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.DataBaseManager", [] {
        std::shared_ptr<DataBaseManager> old;
        {
            std::lock_guard lock(storage().mutex);
            old = std::move(storage().instance);
        }
        if (old) old->stopToken();
    });
    return true;
}();

}  // namespace

DataBaseManager& DataBaseManager::sharedInstance() {
    auto& s = storage();
    std::shared_ptr<DataBaseManager> made;
    {
        std::lock_guard lock(s.mutex);
        if (s.instance) return *s.instance;
        made = std::make_shared<DataBaseManager>();
        s.instance = made;
    }
    // Outside the lock: set-up opens the handle, whose readers may ask for the instance again.
    made->setupDatabase();
    std::weak_ptr<DataBaseManager> weak = made;
    made->activation_ = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::kApplicationDidBecomeActiveNotification, [weak](const fnd::Notification&) {
            if (auto self = weak.lock()) self->appDidBecomeActive();
        });
    return *made;
}

std::shared_ptr<DataBaseManager> DataBaseManager::existingInstance() {
    std::lock_guard lock(storage().mutex);
    return storage().instance;
}

std::shared_ptr<db::Database> DataBaseManager::database() {
    if (database_) return database_;
    // A store another process holds locked is tried at most once per retry delay: every try
    // costs the main thread a frame, and the screens read often.
    const std::int64_t now = fnd::Clock::current().monotonicNanos();
    if (openError_ && db::hasCode(*openError_, db::ErrorCode::Locked) &&
        now - failedAt_ < fnd::secondsToNanos(kStoreRetryDelay))
        return nullptr;
    auto opened = db::Database::open();
    if (!opened.ok()) {
        VLOG_ERROR("db open failed: {}", opened.error().message);
        openError_ = opened.error();
        failedAt_ = now;
        return nullptr;
    }
    openError_.reset();
    database_ = opened.value();
    return database_;
}

bool DataBaseManager::isPassing(const fnd::Error& error) {
    return db::hasCode(error, db::ErrorCode::Locked) || db::hasCode(error, db::ErrorCode::Io);
}

void DataBaseManager::retryLater() {
    if (retryPending_) return;
    retryPending_ = true;
    VLOG_INFO("db: the record store is tried again in {} s", kStoreRetryDelay);
    std::weak_ptr<DataBaseManager> weak = weak_from_this();
    dispatch::main().after(kStoreRetryDelay, [weak, generation = retryGeneration_] {
        auto self = weak.lock();
        if (!self || self->retryGeneration_ != generation) return;
        self->retryPending_ = false;
        self->retry();
    });
}

void DataBaseManager::retry() {
    if (pendingMember_) {
        // The sign-in's own steps in their order: set-up, clean-up, then the queue.
        const std::int64_t member = *pendingMember_;
        pendingMember_.reset();
        return memberSignedIn(member);
    }
    setupDatabase();
    if (token_) startPost();
}

bool DataBaseManager::stopToken() {
    ++retryGeneration_;
    retryPending_ = false;
    pendingMember_.reset();
    if (!token_) return false;
    token_->stop();
    token_.reset();
    return true;
}

db::Configuration DataBaseManager::makeConfiguration() {
    db::Configuration config;
    std::filesystem::path defaultFile = db::Database::defaultConfiguration().path;
    if (defaultFile.empty())
        defaultFile = fnd::Paths::documents() / (std::string(kDefaultFileName) + kDatabaseFileExtension);
    config.path = defaultFile.parent_path() / (std::string(kDatabaseFileName) + kDatabaseFileExtension);
    config.schemaVersion = kSchemaVersion;
    config.migration = &DataBaseManager::migrate;
    config.objectTypes = {&Share::schema(), &Pics::schema(),    &Feed::schema(),
                          &Like::schema(),  &Comment::schema(), &Tags::schema()};
    return config;
}

fnd::Status DataBaseManager::migrate(db::Migration& migration, std::uint64_t oldVersion) {
    if (oldVersion != 0) return {};
    return migration.enumerateObjects("Share", [](db::MigrationObject& row) {
        const db::Value height = row.value("height");
        if (std::holds_alternative<std::int64_t>(height))
            row.setValue("height", static_cast<double>(std::get<std::int64_t>(height)));
    });
}

fnd::Result<std::size_t> DataBaseManager::resetInterruptedUploads(db::Database& handle, bool records) {
    std::size_t changed = 0;
    VELMOR_TRY(handle.write([&]() -> fnd::Status {
        if (records) {
            VELMOR_TRY_ASSIGN(auto shares, handle.objects<Share>("status == 1"));
            for (const auto& o : shares.sorted("createdAt").snapshot()) {
                VELMOR_TRY(o->setValue("status", std::int64_t{Share::Ready}));
                ++changed;
            }
        }
        VELMOR_TRY_ASSIGN(auto pics, handle.objects<Pics>("status == 1"));
        // Read inside the write: a picture the chain takes is claimed before its 1 is written.
        const auto sending = DataPostManager::pictureBeingSent();
        for (const auto& o : pics.sorted("createdAt").snapshot()) {
            if (sending && o->string("iden") == *sending) continue;
            VELMOR_TRY(o->setValue("status", std::int64_t{Pics::Waiting}));
            ++changed;
        }
        return {};
    }));
    return changed;
}

void DataBaseManager::setupDatabase() {
    if (token_) return;
    db::Database::setDefaultConfiguration(makeConfiguration());
    auto handle = database();
    if (!handle) {
        // Logged by database(). Locked by another process or a passing fault: tried again in this
        // run; anything else (a damaged file) at the next sign-in.
        if (openError_ && isPassing(*openError_)) retryLater();
        return;
    }
    // The platform has no per-folder data protection to lift: the folder stays owner-only.
    VLOG_DEBUG("db path {}", db::Database::defaultConfiguration().path.string());
    // At every set-up, the first one before the queue takes anything; the picture the queue is
    // sending now stays at 1, as putting it back would send it a second time.
    {
        if (auto s = resetInterruptedUploads(*handle, true); !s.ok()) {
            VLOG_ERROR("db repair of interrupted uploads failed: {}", s.error().message);
            if (isPassing(s.error())) return retryLater();
        } else if (s.value() > 0) {
            // The repair's own delivery comes first on the main queue; it is not a change to upload.
            ignoreSetupCommit_ = true;
            std::weak_ptr<DataBaseManager> weak = weak_from_this();
            dispatch::main().async([weak] {
                if (auto self = weak.lock()) self->ignoreSetupCommit_ = false;
            });
        }
        repaired_ = true;
    }
    std::weak_ptr<DataBaseManager> weak = weak_from_this();
    auto token = handle->observe([weak](db::DatabaseNotification n) {
        if (auto self = weak.lock()) self->changed(n);
    });
    if (!token.ok()) {
        VLOG_ERROR("db change observation failed: {}", token.error().message);
        return;
    }
    token_.emplace(std::move(token.value()));
}

void DataBaseManager::changed(db::DatabaseNotification notification) {
    const bool didChange = notification == db::DatabaseNotification::DidChange;
    VLOG_DEBUG("db notification {}", didChange ? "DidChange" : "RefreshRequired");
    if (!didChange || ignoreSetupCommit_) return;
    startPost();
}

void DataBaseManager::startPost() {
    if (!AppSession::sharedInstance().isSignedIn()) return;
    auto& manager = DataPostManager::sharedInstance();
    if (!manager.picProcessing) manager.proccessPic();
    if (!manager.shareProcessing) manager.proccessShare();
}

namespace {

// `condition` names records by their fields behind `path` ("" on a record, "owner." from its
// pictures and tags, "share." from its feed entry, "owner.share." from the entry's likes and
// comments). Objects whose chain to a record is broken on the way go too: nothing can show them.
std::string recordCondition(const std::string& path,
                            const std::function<std::string(const std::string&)>& condition) {
    std::string out;
    for (auto dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1))
        out += path.substr(0, dot) + " == nil OR ";
    return out + "(" + condition(path) + ")";
}

// Deletes the records `condition` names with everything that hangs on them, dependents first,
// inside the caller's write transaction.
fnd::Status removeRecordsWhere(db::Database& handle,
                               const std::function<std::string(const std::string&)>& condition,
                               const std::vector<db::Value>& arguments) {
    struct Part {
        const db::ObjectSchema& schema;
        const char* path;
    };
    const Part parts[] = {{Like::schema(), "owner.share."}, {Comment::schema(), "owner.share."},
                          {Feed::schema(), "share."},       {Pics::schema(), "owner."},
                          {Tags::schema(), "owner."},       {Share::schema(), ""}};
    for (const auto& part : parts) {
        const std::string predicate = recordCondition(part.path, condition);
        VELMOR_TRY_ASSIGN(auto doomed, handle.objects(part.schema.name(), predicate, arguments));
        VELMOR_TRY(handle.remove(doomed));
    }
    return {};
}

}  // namespace

fnd::Status DataBaseManager::clear() {
    auto handle = database();
    if (!handle) return fnd::makeError("db", 0, "the store is not open");
    // A sign-out is no choice of the member's (a 551 or 552 answer signs out too): what the
    // server never got is kept for its maker.
    const std::string posted = std::to_string(std::int64_t{Share::Posted});
    return handle->write([&] {
        return removeRecordsWhere(*handle,
                                  [&](const std::string& path) { return path + "status == " + posted; }, {});
    });
}

fnd::Status DataBaseManager::removeUnsentRecordsOfOthers(db::Database& handle, std::int64_t memberId) {
    const std::string posted = std::to_string(std::int64_t{Share::Posted});
    return handle.write([&] {
        return removeRecordsWhere(handle,
                                  [&](const std::string& path) {
                                      return path + "status != " + posted + " AND " + path + "userId != %@";
                                  },
                                  {db::Value{memberId}});
    });
}

void DataBaseManager::memberSignedIn(std::int64_t memberId) {
    setupDatabase();
    auto handle = token_ ? database() : nullptr;
    if (!handle) {
        // Logged; nothing can be posted either. A store that comes free later finishes the
        // sign-in then (its retry is already set by the set-up).
        if (retryPending_) pendingMember_ = memberId;
        return;
    }
    if (auto s = removeUnsentRecordsOfOthers(*handle, memberId); !s.ok()) {
        // Posting them now would send another member's records under this member's token.
        VLOG_ERROR("db removal of another member's unsent records failed: {}", s.error().message);
        if (isPassing(s.error())) {
            pendingMember_ = memberId;
            retryLater();
        }
        return;
    }
    // Records the member left unsent at an earlier sign-out go now, not at the next change.
    startPost();
}

void DataBaseManager::appDidBecomeActive() {
    std::weak_ptr<DataBaseManager> weak = weak_from_this();
    dispatch::main().after(kActivationCheckDelay, [weak] {
        if (auto self = weak.lock()) self->checkUploadTasks();
    });
}

void DataBaseManager::checkUploadTasks() {
    if (!AppSession::sharedInstance().isSignedIn()) return;
    std::weak_ptr<DataBaseManager> weak = weak_from_this();
    backgroundClient().sessionManager->getTasks([weak](const net::TaskLists& lists) {
        // While an upload runs its picture rightly stays at 1.
        if (lists.uploadTasks.empty()) {
            auto handle = db::Database::open();
            if (!handle.ok()) {
                VLOG_ERROR("db open for the activation check failed: {}", handle.error().message);
            } else if (auto s = resetInterruptedUploads(*handle.value(), false); !s.ok()) {
                VLOG_ERROR("db activation repair failed: {}", s.error().message);
            }
        }
        dispatch::main().async([weak] {
            if (auto self = weak.lock()) self->startPost();
        });
    });
}

void DataBaseManager::installSessionHooks() {
    AppShellHooks hooks = AppShellHooks::current();
    hooks.ensureDatabaseOwner = [] { (void)DataBaseManager::sharedInstance(); };
    hooks.startPost = [] { DataBaseManager::sharedInstance().startPost(); };
    hooks.stopDatabaseObservation = [] {
        auto owner = DataBaseManager::existingInstance();
        return owner && owner->stopToken();
    };
    hooks.clearDatabase = [] {
        auto owner = DataBaseManager::existingInstance();
        if (!owner) return;
        if (auto s = owner->clear(); !s.ok())
            VLOG_ERROR("db clear at sign-out failed: {}", s.error().message);
    };
    AppShellHooks::install(std::move(hooks));
}

std::shared_ptr<db::Database> database() {
    return DataBaseManager::sharedInstance().database();
}

// A handle onto one SQLite file, for the thread that opened it: one handle per thread and file
// (open() on the same thread gives the same handle while it lives). The default configuration
// is set once at start-up and used by every handle opened afterwards. Writes happen inside a
// write transaction; commits of every handle reach the main thread's handle through the main
// queue, which then refreshes its objects, its observed results and calls its observers.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "db/Errors.h"
#include "db/Object.h"
#include "db/Results.h"
#include "db/Schema.h"

struct sqlite3;

namespace db {

class Migration;

namespace detail {
class Statement;
struct TypeInfo;
struct ChangeLog;
class FileCoordinator;
struct ResultsState;
}  // namespace detail

// A row during migration, with the values as the file holds them (an integer stays an integer
// until written back as something else).
class MigrationObject {
public:
    Value value(std::string_view column) const;
    void setValue(std::string_view column, Value value);

private:
    friend class Migration;
    std::vector<std::string> columns_;
    std::vector<Value> values_;
    std::vector<bool> changed_;
};

// Given to the migration step: runs inside the transaction that upgrades the file.
class Migration {
public:
    std::uint64_t oldSchemaVersion() const { return oldVersion_; }
    // Calls `fn` for every stored row of `type`; values it sets are written back.
    [[nodiscard]] fnd::Status enumerateObjects(std::string_view type,
                                               const std::function<void(MigrationObject&)>& fn);

private:
    friend class Database;
    Migration(sqlite3* connection, std::uint64_t oldVersion) : db_(connection), oldVersion_(oldVersion) {}
    sqlite3* db_;
    std::uint64_t oldVersion_;
};

struct Configuration {
    std::filesystem::path path;  // the database file; its folder is created 0700, the file 0600
    std::uint64_t schemaVersion = 0;
    // Runs when a file of a lower schema version is opened, after missing tables and columns are
    // added and before columns whose type changed are converted. A failure aborts the upgrade
    // and leaves the file as it was.
    std::function<fnd::Status(Migration&, std::uint64_t oldVersion)> migration;
    std::vector<const ObjectSchema*> objectTypes;
    // How long a handle waits for a lock another connection holds. The main thread's handle
    // waits at most Database::kMainThreadLockWait for a lock no handle of this process holds.
    double busyTimeoutSeconds = 10.0;
};

enum class DatabaseNotification { DidChange, RefreshRequired };

// Ends an observation when stopped or destroyed. Move-only; use on the main thread.
class NotificationToken {
public:
    NotificationToken() = default;
    NotificationToken(NotificationToken&&) noexcept = default;
    NotificationToken& operator=(NotificationToken&& other) noexcept;
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;
    ~NotificationToken() { stop(); }

    void stop();
    bool active() const { return alive_ && *alive_; }

private:
    friend class Database;
    friend class Results;
    NotificationToken(std::shared_ptr<bool> alive, std::shared_ptr<void> keepAlive)
        : alive_(std::move(alive)), keepAlive_(std::move(keepAlive)) {}
    std::shared_ptr<bool> alive_;
    std::shared_ptr<void> keepAlive_;
};

enum class UpdatePolicy { Error, Modified };

class Database : public std::enable_shared_from_this<Database> {
public:
    // The longest the main thread's handle waits for a lock that another process holds (a frame):
    // past it the call fails with ErrorCode::Locked.
    static constexpr double kMainThreadLockWait = 1.0 / 60;

    static void setDefaultConfiguration(Configuration configuration);
    static Configuration defaultConfiguration();

    // The calling thread's handle onto the default configuration's file, or onto `configuration`.
    [[nodiscard]] static fnd::Result<std::shared_ptr<Database>> open();
    [[nodiscard]] static fnd::Result<std::shared_ptr<Database>> open(const Configuration& configuration);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const Configuration& configuration() const { return config_; }
    bool isMainThreadHandle() const { return mainThread_; }

    // --- write transactions
    [[nodiscard]] fnd::Status beginWrite();  // NestedWriteTransaction if one is open
    // Writes pending changes and commits; on failure everything is rolled back (objects added in
    // the transaction are unmanaged again, changed ones reloaded) and the failure is returned.
    [[nodiscard]] fnd::Status commitWrite();
    void cancelWrite();
    bool inWriteTransaction() const { return inWrite_; }
    // Runs `body` (returning void or fnd::Status) in a write transaction, committing when it
    // succeeds and cancelling when it fails.
    template <typename F>
    [[nodiscard]] fnd::Status write(F&& body);

    // --- changes (inside a write transaction)
    // Stores `object` with its links and list items. With UpdatePolicy::Modified an object whose
    // primary key is stored updates that row instead of failing with DuplicatePrimaryKey.
    [[nodiscard]] fnd::Status add(const std::shared_ptr<Object>& object,
                                  UpdatePolicy policy = UpdatePolicy::Error);
    [[nodiscard]] fnd::Status addOrUpdate(const std::shared_ptr<Object>& object) {
        return add(object, UpdatePolicy::Modified);
    }
    // Deletes the object, its list memberships and what its links and lists name with
    // DeleteRule::Cascade.
    [[nodiscard]] fnd::Status remove(const std::shared_ptr<Object>& object);
    [[nodiscard]] fnd::Status remove(const Results& results);
    [[nodiscard]] fnd::Status removeAll();

    // --- reading
    [[nodiscard]] fnd::Result<std::shared_ptr<Object>> objectForPrimaryKey(std::string_view type,
                                                                           const Value& key);
    template <typename T>
    std::shared_ptr<T> objectForPrimaryKey(const Value& key) {
        auto r = objectForPrimaryKey(T::schema().name(), key);
        return r.ok() ? std::dynamic_pointer_cast<T>(r.value()) : nullptr;
    }
    [[nodiscard]] fnd::Result<Results> objects(std::string_view type);
    [[nodiscard]] fnd::Result<Results> objects(std::string_view type, std::string_view predicate,
                                               std::vector<Value> arguments = {});
    template <typename T>
    Results objects() {
        auto r = objects(T::schema().name());
        return r.ok() ? r.value() : Results();
    }
    template <typename T>
    [[nodiscard]] fnd::Result<Results> objects(std::string_view predicate,
                                               std::vector<Value> arguments = {}) {
        return objects(T::schema().name(), predicate, std::move(arguments));
    }

    // Brings this handle's objects up to date with commits of other handles (done by
    // beginWrite, and on the main thread's handle by the main loop).
    void refresh();

    // Main thread's handle only. `handler` runs on the main queue after every commit of any handle.
    [[nodiscard]] fnd::Result<NotificationToken> observe(std::function<void(DatabaseNotification)> handler);

    // Runs SQL as is, for tests and benchmarks that inspect the file.
    [[nodiscard]] fnd::Status executeForTesting(const std::string& sql);
    sqlite3* connectionForTesting() const { return db_; }
    // Makes every following commit fail inside SQLite (through its commit hook).
    void failCommitsForTesting(bool fail);
    // How many times this handle has waited for another connection's lock.
    std::uint64_t lockWaitsForTesting() const { return lockWaits_.load(); }

private:
    friend class Object;
    friend class List;
    friend class Results;
    friend class detail::FileCoordinator;

    struct Observation {
        std::shared_ptr<bool> alive;
        std::function<void(DatabaseNotification)> handler;
    };

    Database(Configuration configuration);
    [[nodiscard]] fnd::Status openFile(detail::FileCoordinator& coordinator);
    [[nodiscard]] fnd::Status prepareSchema(bool firstOpenInProcess);
    [[nodiscard]] fnd::Status adjustSchema(std::uint64_t oldVersion, bool runMigration);
    [[nodiscard]] fnd::Status checkThread() const;
    [[nodiscard]] fnd::Status checkWrite() const;

    detail::TypeInfo* typeNamed(std::string_view name);
    detail::TypeInfo* typeOf(const Object& object);
    [[nodiscard]] detail::Statement* statement(const std::string& sql);
    [[nodiscard]] fnd::Status exec(const std::string& sql);
    static int waitForLock(void* context, int attempt);
    // Counts this handle among the process's holders of the file's write lock, or no longer.
    void noteWriteLock(bool held);

    // objects
    std::shared_ptr<Object> objectForRow(detail::TypeInfo& type, std::int64_t rowId);
    std::shared_ptr<Object> mapped(detail::TypeInfo& type, std::int64_t rowId);
    void registerInstance(detail::TypeInfo& type, const std::shared_ptr<Object>& object);
    void readRow(detail::TypeInfo& type, Object& object, detail::Statement& stmt, int firstColumn);
    bool reload(detail::TypeInfo& type, Object& object);
    [[nodiscard]] fnd::Status addObject(const std::shared_ptr<Object>& object, UpdatePolicy policy);
    [[nodiscard]] fnd::Status writeLists(detail::TypeInfo& type, Object& object, UpdatePolicy policy,
                                         bool replace);
    [[nodiscard]] fnd::Status resolveLink(const Property& p, Object& object, std::size_t index,
                                          UpdatePolicy policy, std::int64_t& rowId);
    [[nodiscard]] fnd::Status removeObject(const std::shared_ptr<Object>& object);
    [[nodiscard]] fnd::Status flushPending();
    void noteDirty(Object& object);
    void loadList(const Object& owner, std::size_t propertyIndex, std::vector<std::shared_ptr<Object>>& out);
    std::shared_ptr<Object> resolveStoredLink(const Object& owner, std::size_t propertyIndex);
    // Every loaded list of the live mapped objects, with its type and list property index.
    template <typename Visit>
    void forEachLoadedList(Visit visit);
    void afterDelete();
    void rollbackMemory();
    void forgetAdded(Object& object);
    // Deletes the rows of the objects added in this transaction after the first `mark` (their
    // list rows go with them), and forgets those objects.
    [[nodiscard]] fnd::Status undoAddsSince(std::size_t mark);
    void bump() { ++contentVersion_; }

    // change propagation
    // What other handles committed since this handle last caught up, now marked seen;
    // the caller holds the coordinator's mutex.
    detail::ChangeLog takeOthersChangesLocked();
    // Brings this handle's objects up to what other handles have committed.
    void catchUpWithOthers();
    void applyChanges(const detail::ChangeLog& changes, bool includeOwn);
    void deliverOnMain();

    // results
    void evaluate(detail::ResultsState& state);
    [[nodiscard]] fnd::Status compile(detail::ResultsState& state);

    Configuration config_;
    std::filesystem::path canonicalPath_;
    sqlite3* db_ = nullptr;
    std::thread::id owner_;
    bool mainThread_ = false;
    bool inWrite_ = false;
    std::uint64_t contentVersion_ = 1;
    std::uint64_t handleId_ = 0;
    std::uint64_t seenVersion_ = 0;      // coordinator version whose changes our objects reflect
    std::uint64_t notifiedVersion_ = 0;  // coordinator version our observers were told about
    std::shared_ptr<detail::FileCoordinator> coordinator_;
    detail::FileCoordinator* lockCoordinator_ = nullptr;  // lives as long as the process
    bool holdsWriteLock_ = false;
    std::chrono::steady_clock::time_point lockWaitSince_;
    std::atomic<std::uint64_t> lockWaits_{0};
    std::vector<std::unique_ptr<detail::TypeInfo>> types_;
    std::unordered_map<std::string, std::unique_ptr<detail::Statement>> statements_;
    std::vector<Observation> observations_;
    std::vector<std::weak_ptr<detail::ResultsState>> observedResults_;
    std::unordered_map<std::string, std::shared_ptr<detail::ResultsState>> compiledQueries_;

    struct Journal;
    std::unique_ptr<Journal> journal_;
};

template <typename F>
fnd::Status Database::write(F&& body) {
    VELMOR_TRY(beginWrite());
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        body();
    } else {
        fnd::Status s = body();
        if (!s.ok()) {
            cancelWrite();
            return s;
        }
    }
    return commitWrite();
}

}  // namespace db

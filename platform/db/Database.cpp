/*
 * Stores schema-described objects in an SQLite file and keeps the objects in memory in step with
 * its rows. Each handle belongs to one thread and maps row ids to live objects through weak
 * pointers, so two lookups of a row share one object while somebody holds it. Changes run between
 * beginWrite and commitWrite: property changes collect in the journal, flushPending turns them
 * into SQL, and a rollback uses the journal to put memory back. Handles of the same file share a
 * FileCoordinator, whose mutex and version log carry each commit to the others. They take those
 * changes in at their next write, at refresh, or on the main loop, where observers are told.
 */
#include "db/Database.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <unordered_set>

#include <sys/stat.h>

#include "db/detail/Internal.h"
#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "log/Log.h"

namespace db {

using detail::ChangeLog;
using detail::sqlName;
using detail::Statement;
using detail::StatementScope;
using detail::TypeInfo;

// What one write transaction must remember to be undone or announced. The strong pointers matter:
// an object the caller has let go must still be there when it is written or rolled back. Entries
// of `added` stay in the order the rows were made, since a failed add is undone by cutting this
// vector back to an earlier length.
struct Database::Journal {
    std::vector<std::shared_ptr<Object>> added;    // unmanaged before this transaction
    std::vector<std::shared_ptr<Object>> deleted;  // stored before this transaction
    std::vector<std::shared_ptr<Object>> dirty;    // changed, not yet written
    ChangeLog changes;
    // Raised by removeObject and lowered by afterDelete, so that the loaded lists are searched
    // once after a whole cascade and not once for each object in it.
    bool deletedSomething = false;
    // Set when a failed add could not be undone: the transaction can then only roll back.
    std::optional<fnd::Error> broken;
};

namespace {

// Guards the two variables below, which threads opening databases may read while another sets
// them.
std::mutex gConfigMutex;
Configuration gDefault;
bool gResetRegistered = false;

// One cache per thread, keyed by canonical path, because a handle may not leave its thread. The
// pointers are weak: the cache does not keep a file open, and an entry that has expired is
// replaced by the next open of the same path.
thread_local std::unordered_map<std::string, std::weak_ptr<Database>> tHandles;

// The declared column type, which adjustSchema also compares with what the file has. Turning an
// Int64 property into a Bool therefore changes nothing (both INTEGER), while Int64 to Double makes
// the table be rebuilt. A list has no column, hence the empty string; its items live in a table of
// their own.
const char* baseType(const Property& p) {
    switch (p.type) {
        case PropertyType::Int64:
        case PropertyType::Bool:
        case PropertyType::Link:
            return "INTEGER";
        case PropertyType::Double:
        case PropertyType::Float32:
        case PropertyType::Date:
            return "REAL";
        case PropertyType::String:
        case PropertyType::OptionalString:
            return "TEXT";
        case PropertyType::Data:
            return "BLOB";
        case PropertyType::List:
            return "";
    }
    return "";
}

// One column as CREATE TABLE and ALTER TABLE take it. Other methods lean on these constraints:
// addObject leaves finding a duplicate key to UNIQUE, and the delete methods leave clearing links
// to a deleted row to ON DELETE SET NULL.
std::string columnDecl(const ObjectSchema& s, std::size_t index) {
    const Property& p = s.property(index);
    std::string d = sqlName(p.name) + " " + baseType(p);
    if (s.primaryKeyIndex() == index) d += " NOT NULL UNIQUE";
    if (p.type == PropertyType::Link)
        d += " REFERENCES " + sqlName(p.targetType) + "(_id) ON DELETE SET NULL";
    return d;
}

// The table name is a parameter because a rebuild makes the same table under a temporary name
// first. Row ids that SQLite hands out start at 1, which lets 0 stand for "no row" in links and
// lookups throughout this code. With AUTOINCREMENT the id of a deleted row is not given to a later
// insert, so an old id does not come to mean a new object.
std::string tableDecl(const TypeInfo& t, const std::string& tableName) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + tableName + " (_id INTEGER PRIMARY KEY AUTOINCREMENT";
    for (auto c : t.columns) sql += ", " + columnDecl(*t.schema, c);
    return sql + ")";
}

// The indexes and list tables of a type. Each statement says IF NOT EXISTS, as adjustSchema runs
// them for every type and again after a rebuild. Links are indexed even when not asked for:
// deleting a row makes SQLite look for the rows that refer to it, which without an index reads the
// whole table.
std::vector<std::string> indexDecls(const TypeInfo& t) {
    std::vector<std::string> out;
    const auto& s = *t.schema;
    for (auto c : t.columns) {
        const auto& p = s.property(c);
        if (p.type == PropertyType::Link || p.indexed) {
            out.push_back("CREATE INDEX IF NOT EXISTS " + sqlName("_idx_" + s.name() + "_" + p.name) +
                          " ON " + t.table + "(" + sqlName(p.name) + ")");
        }
    }
    // A list is one row per item, keyed by owner and position, so the items of one owner lie
    // together in their order and the same target may stand at two positions. Deleting either the
    // owner or the target removes the list row.
    for (auto l : t.lists) {
        const auto& p = s.property(l);
        out.push_back(
            "CREATE TABLE IF NOT EXISTS " + detail::listTable(s.name(), p.name) +
            " (owner INTEGER NOT NULL REFERENCES " + t.table +
            "(_id) ON DELETE CASCADE, position INTEGER NOT NULL, target INTEGER NOT NULL REFERENCES " +
            sqlName(p.targetType) + "(_id) ON DELETE CASCADE, PRIMARY KEY (owner, position)) WITHOUT ROWID");
        // The table's key begins with the owner, so finding the lists that hold a deleted target
        // needs this index.
        out.push_back("CREATE INDEX IF NOT EXISTS " + sqlName("_idx_list_" + s.name() + "_" + p.name) +
                      " ON " + detail::listTable(s.name(), p.name) + "(target)");
    }
    return out;
}

// Only the folder: SQLite makes the file itself. Opening the file with a descriptor of our own
// and closing it again would drop every POSIX lock this process holds on it (the kernel ties
// them to the process and the file, not to the descriptor), so another process could take the
// locks of a write in progress here and the two writers' pages would mix.
fnd::Status ensureFolder(const std::filesystem::path& path) {
    // A bare file name such as "app.db" has no parent path: it lies in the working directory, and
    // there is no folder to make.
    const auto dir = path.parent_path();
    if (dir.empty()) return {};
    if (auto s = fnd::Paths::ensureDirectory(dir); !s.ok()) {
        return makeError(ErrorCode::Io, "cannot create folder " + dir.string() + ": " + s.error().message);
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- configuration and opening

void Database::setDefaultConfiguration(Configuration configuration) {
    std::lock_guard lock(gConfigMutex);
    gDefault = std::move(configuration);
    // The reset is registered at the first call and not again. Its handler takes the same mutex,
    // which is not recursive, so it must not run from inside this function.
    if (!gResetRegistered) {
        gResetRegistered = true;
        fnd::registerTestingReset("db.defaultConfiguration", [] {
            std::lock_guard l(gConfigMutex);
            gDefault = Configuration{};
        });
    }
}

// Answers a copy made under the lock, so a caller can go on using it while another thread sets a
// new default.
Configuration Database::defaultConfiguration() {
    std::lock_guard lock(gConfigMutex);
    return gDefault;
}

fnd::Result<std::shared_ptr<Database>> Database::open() {
    return open(defaultConfiguration());
}

// Answers this thread's live handle for the path if there is one; the rest of `configuration` is
// then not looked at. The folder is made before the path is made canonical, so that its folder
// part resolves the same way at the first open, when the file is not there yet, as at later ones.
fnd::Result<std::shared_ptr<Database>> Database::open(const Configuration& configuration) {
    if (configuration.path.empty()) return makeError(ErrorCode::Io, "no database file configured");
    VELMOR_TRY(ensureFolder(configuration.path));
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(configuration.path, ec).string();
    auto cached = tHandles.find(canonical);
    if (cached != tHandles.end()) {
        if (auto h = cached->second.lock()) return h;
    }
    std::shared_ptr<Database> handle(new Database(configuration));
    handle->canonicalPath_ = canonical;
    auto coordinator = detail::FileCoordinator::forPath(canonical);
    auto s = handle->openFile(*coordinator);
    if (!s.ok()) return s.takeError().withContext("opening " + configuration.path.string());
    // Set only after openFile succeeded. A handle that failed to open is destroyed without a
    // coordinator, so its destructor does not lower an openHandles count it never raised.
    handle->coordinator_ = coordinator;
    {
        std::lock_guard lock(coordinator->mutex);
        handle->handleId_ = coordinator->nextHandleId++;
        // A new handle holds no objects yet, so changes logged before this moment are no news to
        // it: both positions in the log start at the current version.
        handle->seenVersion_ = handle->notifiedVersion_ = coordinator->version;
        ++coordinator->openHandles;
        if (handle->mainThread_) coordinator->mainHandles.push_back(handle);
    }
    tHandles[canonical] = handle;
    return handle;
}

// The thread that constructs the handle becomes its owner for good; checkThread compares against
// it. Whether that is the main thread decides how long the handle waits for locks and whether it
// can be observed.
Database::Database(Configuration configuration)
    : config_(std::move(configuration)),
      owner_(std::this_thread::get_id()),
      mainThread_(fnd::RunLoop::main().isCurrentThread()) {}

// A write left open is rolled back, and the writers count lowered with it, or main-thread handles
// would go on waiting for a writer that is gone. The prepared statements are dropped before the
// connection is closed, as they belong to it.
Database::~Database() {
    if (inWrite_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    noteWriteLock(false);
    if (coordinator_) {
        // With no handle left the file may be replaced or damaged before the next open, so that
        // open checks it again.
        std::lock_guard lock(coordinator_->mutex);
        if (--coordinator_->openHandles == 0) coordinator_->schemaChecked = false;
    }
    compiledQueries_.clear();
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
}

// For SQL that is run once or rarely: nothing is cached, unlike statement(). The error is built
// before anything else is run on the connection, because the next call would replace SQLite's last
// error; it carries at most the first 80 characters of the SQL.
fnd::Status Database::exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        auto e = detail::sqliteError(db_, sql.substr(0, 80));
        sqlite3_free(message);
        return e;
    }
    return {};
}

fnd::Status Database::executeForTesting(const std::string& sql) {
    return exec(sql);
}

// Keeps the count of this process's writers on the file, which waitForLock reads. Calls that
// change nothing are ignored, so a path that ends a write can report false without knowing whether
// it was reported already; counting twice would leave the total wrong for the other handles.
void Database::noteWriteLock(bool held) {
    if (held == holdsWriteLock_ || !lockCoordinator_) return;
    holdsWriteLock_ = held;
    lockCoordinator_->writers.fetch_add(held ? 1 : -1);
}

// SQLite's busy handler: another connection holds the lock this one needs. Every handle waits up
// to its configured time-out; the main thread's handle waits no longer than a frame unless a
// handle of this process holds the write lock (a write of its own workers, which ends soon).
// A lock held by no handle of ours belongs to another process, which may keep it for as long as
// it likes: the main thread fails with Locked and tries again later instead.
int Database::waitForLock(void* context, int attempt) {
    auto& self = *static_cast<Database*>(context);
    const auto now = std::chrono::steady_clock::now();
    // SQLite counts attempts from 0 for each lock it waits for, so the time-out is measured from
    // the first refusal of this lock and not from an earlier wait.
    if (attempt == 0) self.lockWaitSince_ = now;
    self.lockWaits_.fetch_add(1, std::memory_order_relaxed);
    const double waited = std::chrono::duration<double>(now - self.lockWaitSince_).count();
    // Answering 0 makes SQLite give up, and the statement fails as busy; answering 1 makes it try
    // the lock again.
    if (waited >= self.config_.busyTimeoutSeconds) return 0;
    // This handle is not in the count itself while it waits to begin, as noteWriteLock(true)
    // follows a successful BEGIN IMMEDIATE.
    const bool ours = self.lockCoordinator_ && self.lockCoordinator_->writers.load() > 0;
    if (self.mainThread_ && !ours && waited >= kMainThreadLockWait) return 0;
    // Short steps at first, as a worker's commit usually ends within a few milliseconds.
    std::this_thread::sleep_for(std::chrono::microseconds(attempt < 10 ? 500 : 2000));
    return 1;
}

namespace {
// A commit hook that answers non-zero makes SQLite turn the COMMIT into a ROLLBACK, which sends
// commitWrite down its failure path.
int failingCommitHook(void*) {
    return 1;
}
}  // namespace

void Database::failCommitsForTesting(bool fail) {
    sqlite3_commit_hook(db_, fail ? failingCommitHook : nullptr, nullptr);
}

// Prepares each SQL text once per handle and answers the same object from then on; the cache owns
// it. Values belong in parameters, as a value in the text would add an entry for each one. Two
// users of one text share one cursor, so a caller must finish with a statement before calling
// something that may run the same text. Null when it cannot be prepared, with SQLite's last error
// still to be read.
detail::Statement* Database::statement(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second.get();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                           nullptr) != SQLITE_OK) {
        VLOG_ERROR("db: cannot prepare {}: {}", sql, sqlite3_errmsg(db_));
        return nullptr;
    }
    auto* s = new Statement(raw);
    statements_.emplace(sql, std::unique_ptr<Statement>(s));
    return s;
}

// Opens the connection and makes it ready in a fixed order: lock waiting first, as the WAL switch
// can already meet a lock, then the connection's settings, the SQL of each type, the damage check
// and the schema. An error leaves db_ to the destructor, which closes it.
fnd::Status Database::openFile(detail::FileCoordinator& coordinator) {
    // Looked at by name (no descriptor): a file SQLite makes here is narrowed to the owner
    // before anything is written to it, and its -wal and -shm files take its mode.
    struct stat before {};
    const bool existed = ::stat(config_.path.c_str(), &before) == 0;
    // NOMUTEX drops SQLite's own locking of the connection, which holds only as long as one thread
    // uses it; checkThread keeps that rule.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(config_.path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        return detail::sqliteError(db_, "cannot open");
    }
    if (!existed && ::chmod(config_.path.c_str(), 0600) != 0) {
        return makeError(ErrorCode::Io, "cannot make " + config_.path.string() + " owner-only");
    }
    sqlite3_extended_result_codes(db_, 1);
    lockCoordinator_ = &coordinator;
    sqlite3_busy_handler(db_, &Database::waitForLock, this);

    // Ask for WAL first: it is the first read of the file, so a file that is not a database
    // fails here, before anything is written to it.
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &raw, nullptr) != SQLITE_OK) {
            return detail::sqliteError(db_, "not a database");
        }
        Statement st(raw);
        const int rc = st.step();
        if (rc != SQLITE_ROW) return detail::sqliteError(db_, "not a database");
        if (toText(st.raw(0)) != "wal") return makeError(ErrorCode::Io, "cannot switch the file to WAL");
    }
    // SQLite keeps this setting per connection, so it is set at each open. The list rows' cascades
    // and the clearing of links happen only while it is on.
    VELMOR_TRY(exec("PRAGMA foreign_keys=ON"));
    VELMOR_TRY(exec("PRAGMA synchronous=FULL"));
    // Each add runs in a savepoint, whose undo pages SQLite keeps in a temporary file once they
    // outgrow a small buffer: kept in memory instead, adding many objects in one write no longer
    // writes every page it touches a second time to that file.
    VELMOR_TRY(exec("PRAGMA temp_store=MEMORY"));

    // Two passes: all types are entered first, so that a link can name a type listed later, or its
    // own. The entries are held by pointer, so the addresses kept in `targets` stay good while the
    // vector grows.
    for (auto* schema : config_.objectTypes) {
        auto t = std::make_unique<TypeInfo>();
        t->index = types_.size();
        t->schema = schema;
        t->table = sqlName(schema->name());
        types_.push_back(std::move(t));
    }
    for (auto& t : types_) {
        const auto& s = *t->schema;
        t->targets.assign(s.properties().size(), nullptr);
        std::string cols, marks, sel;
        // Splits the properties into columns and lists. The order of `columns` is the order of the
        // insert's parameters and of the select's results, and readRow and addObject count along
        // it. With properties name (String), mother (Link) and pictures (List), columns is {0, 1},
        // lists is {2}, and the insert has two marks.
        for (std::size_t i = 0; i < s.properties().size(); ++i) {
            const auto& p = s.property(i);
            if (p.type == PropertyType::Link || p.type == PropertyType::List) {
                t->targets[i] = typeNamed(p.targetType);
                if (!t->targets[i]) {
                    return makeError(ErrorCode::WrongDatabase, s.name() + "." + p.name + " names type " +
                                                                   p.targetType +
                                                                   ", which is not in the schema");
                }
            }
            if (p.type == PropertyType::List) {
                t->lists.push_back(i);
                continue;
            }
            t->columns.push_back(i);
            if (!cols.empty()) {
                cols += ", ";
                marks += ", ";
            }
            cols += sqlName(p.name);
            marks += "?";
        }
        t->columnList = cols;
        // A type with lists alone, or no properties, has no columns to name: its insert uses
        // DEFAULT VALUES, and its select reads _id so that it still tells whether the row exists.
        t->insertSql = "INSERT INTO " + t->table +
                       (cols.empty() ? " DEFAULT VALUES" : " (" + cols + ") VALUES (" + marks + ")");
        t->selectSql =
            "SELECT " + (cols.empty() ? std::string("_id") : cols) + " FROM " + t->table + " WHERE _id = ?1";
        t->deleteSql = "DELETE FROM " + t->table + " WHERE _id = ?1";
        // The three vectors run parallel to `lists`; users find their entry with the schema's
        // slot() of the property.
        for (auto l : t->lists) {
            const auto table = detail::listTable(s.name(), s.property(l).name);
            t->listSelectSql.push_back("SELECT target FROM " + table + " WHERE owner = ?1 ORDER BY position");
            t->listDeleteSql.push_back("DELETE FROM " + table + " WHERE owner = ?1");
            t->listInsertSql.push_back("INSERT INTO " + table +
                                       " (owner, position, target) VALUES (?1, ?2, ?3)");
        }
        if (auto pk = s.primaryKeyIndex()) {
            t->pkSql = "SELECT _id FROM " + t->table + " WHERE " + sqlName(s.property(*pk).name) + " = ?1";
        }
    }

    bool first;
    {
        std::lock_guard lock(coordinator.mutex);
        // Two threads opening the file for the first time may both see false here. Both then check
        // it, which costs time only: the schema work takes the write lock and looks again at what
        // the file holds.
        first = !coordinator.schemaChecked;
    }
    if (first) {
        // A damaged file is found here rather than at some later read; quick_check reads every
        // page once, which is cheap at the sizes a family's records reach.
        sqlite3_stmt* raw = nullptr;
        // The 1 stops the check at its first finding. An intact file answers the single word "ok".
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &raw, nullptr) != SQLITE_OK) {
            return detail::sqliteError(db_, "damaged database");
        }
        Statement st(raw);
        if (st.step() != SQLITE_ROW) return detail::sqliteError(db_, "damaged database");
        const std::string verdict = toText(st.raw(0));
        if (verdict != "ok") return makeError(ErrorCode::NotADatabase, "damaged database: " + verdict);
    }
    VELMOR_TRY(prepareSchema(first));
    // Marked only once the schema is in place, so a failed open leaves the full check to the next
    // one.
    std::lock_guard lock(coordinator.mutex);
    coordinator.schemaChecked = true;
    return {};
}

namespace {
struct ColumnInfo {
    std::string name;
    std::string type;
};

// The columns the file really has, in table order. An empty answer is taken to mean that the table
// does not exist, as each table made here has at least _id. The name is bound as a value, so it is
// passed plain and not through sqlName.
std::vector<ColumnInfo> tableColumns(sqlite3* db, const std::string& table) {
    std::vector<ColumnInfo> out;
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "SELECT name, type FROM pragma_table_info(?1)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return out;
    Statement st(raw);
    st.bind(1, table);
    while (st.step() == SQLITE_ROW) out.push_back({toText(st.raw(0)), toText(st.raw(1))});
    return out;
}

// Reduces a declared type to what baseType answers, so that "integer not null" compares equal to
// "INTEGER".
std::string upperFirstWord(const std::string& s) {
    std::string w = s.substr(0, s.find(' '));
    for (auto& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return w;
}
}  // namespace

// Compares the file's version with the configured one and decides how much to do. With target 2, a
// file at 3 is refused, and one at 2 passes at once unless this is the first open. On that first
// open, tables and indexes are still brought in line, but without the migration step. A file at 1
// gets both.
fnd::Status Database::prepareSchema(bool firstOpenInProcess) {
    std::int64_t version = 0;
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &raw, nullptr) != SQLITE_OK) {
            return detail::sqliteError(db_, "reading the schema version");
        }
        Statement st(raw);
        if (st.step() != SQLITE_ROW) return detail::sqliteError(db_, "reading the schema version");
        version = st.int64At(0);
    }
    const auto target = static_cast<std::int64_t>(config_.schemaVersion);
    if (version > target) {
        return makeError(ErrorCode::NewerSchema, std::string("the file has schema version ") +
                                                     std::to_string(version) + std::string(", newer than ") +
                                                     std::to_string(target));
    }
    if (version == target && !firstOpenInProcess) return {};
    // A file without tables is new, not old: it gets the schema without a migration step.
    bool fresh = false;
    {
        // SQLite's own tables are left out of the count; their names begin with sqlite_.
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", -1,
                               &raw, nullptr) != SQLITE_OK) {
            return detail::sqliteError(db_, "reading the schema");
        }
        Statement st(raw);
        fresh = st.step() == SQLITE_ROW && st.int64At(0) == 0;
    }
    auto s = adjustSchema(static_cast<std::uint64_t>(version), version < target && !fresh);
    if (!s.ok()) return s.takeError();
    return {};
}

// Brings tables, columns and indexes in line with the schema inside one transaction, so that a
// failure at any step leaves the file as it was. The order is: add what is missing, run the
// migration, then rebuild tables. The migration can thus read old columns and write new ones
// before a rebuild drops what the schema no longer has.
fnd::Status Database::adjustSchema(std::uint64_t oldVersion, bool runMigration) {
    // Foreign keys are switched off while tables are rebuilt (SQLite ignores the switch inside a
    // transaction); the check before the commit makes sure no link was left dangling.
    VELMOR_TRY(exec("PRAGMA foreign_keys=OFF"));
    // Ends the transaction before switching foreign keys on again, since the switch has no effect
    // inside one. The caller sees MigrationFailed; the domain and code of the cause are kept in
    // userInfo.
    auto fail = [&](fnd::Error e) -> fnd::Status {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        noteWriteLock(false);
        sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        e.userInfo = {{"domain", e.domain}, {"code", e.code}};
        e.domain = kErrorDomain;
        e.code = static_cast<std::int64_t>(ErrorCode::MigrationFailed);
        return e.withContext("upgrading the schema");
    };
    // No transaction is open when this fails, so `fail` is not used: there is nothing to roll
    // back, and the error keeps its own code, such as that of a lock held elsewhere.
    if (auto s = exec("BEGIN IMMEDIATE"); !s.ok()) {
        sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        return s;
    }
    noteWriteLock(true);
    // Re-read inside the transaction: another thread or process may have upgraded meanwhile.
    {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &raw, nullptr);
        Statement st(raw);
        // If another opener finished the upgrade while this one waited for the lock, the migration
        // must not run a second time over rows already converted.
        if (st.step() == SQLITE_ROW && static_cast<std::uint64_t>(st.int64At(0)) >= config_.schemaVersion) {
            runMigration = false;
        }
    }
    std::vector<TypeInfo*> rebuild;
    for (auto& t : types_) {
        const auto existing = tableColumns(db_, t->schema->name());
        if (existing.empty()) {
            if (auto s = exec(tableDecl(*t, t->table)); !s.ok()) return fail(s.takeError());
            continue;
        }
        // A table already there is compared column by column. Missing columns are added in place;
        // what ALTER TABLE cannot do is left to a rebuild. Columns the schema does not name are
        // not looked at here.
        bool needsRebuild = false;
        for (auto c : t->columns) {
            const auto& p = t->schema->property(c);
            auto it = std::find_if(existing.begin(), existing.end(),
                                   [&](const ColumnInfo& ci) { return ci.name == p.name; });
            if (it == existing.end()) {
                // SQLite cannot add a UNIQUE column to an existing table, and the primary key is
                // declared UNIQUE.
                if (t->schema->primaryKeyIndex() == c) {
                    needsRebuild = true;
                    continue;
                }
                if (auto s = exec("ALTER TABLE " + t->table + " ADD COLUMN " + columnDecl(*t->schema, c));
                    !s.ok()) {
                    return fail(s.takeError());
                }
                // An added column is NULL in the rows already stored, so they get the property's
                // default here, before the migration sees them. A new link stays NULL, which means
                // no target.
                if (p.type != PropertyType::Link && !isNull(p.defaultValue)) {
                    auto* st = statement("UPDATE " + t->table + " SET " + sqlName(p.name) + " = ?1");
                    if (!st) return fail(detail::sqliteError(db_, "filling a new column"));
                    StatementScope scope(st);
                    st->bind(1, coerce(p.defaultValue, p.type));
                    if (st->step() != SQLITE_DONE)
                        return fail(detail::sqliteError(db_, "filling a new column"));
                }
            } else if (upperFirstWord(it->type) != baseType(p)) {
                needsRebuild = true;
            }
        }
        if (needsRebuild) rebuild.push_back(t.get());
    }
    for (auto& t : types_) {
        for (const auto& sql : indexDecls(*t)) {
            if (auto s = exec(sql); !s.ok()) return fail(s.takeError());
        }
    }
    // Runs in the same transaction, so an error it answers also takes back the columns and tables
    // added above.
    if (runMigration && config_.migration) {
        Migration m(db_, oldVersion);
        if (auto s = config_.migration(m, oldVersion); !s.ok()) return fail(s.takeError());
    }
    // SQLite cannot change a column's type or constraints in place, so the rows are copied to a
    // new table that takes the old name. Copying _id keeps links and list rows pointing at the
    // same objects. Foreign keys must be off here, or dropping the old table would delete its rows
    // first and set off their cascades.
    for (auto* t : rebuild) {
        const std::string tmp = sqlName("_rebuild_" + t->schema->name());
        // Read again, because columns may have been added since the first look. Only columns that
        // both the file and the schema have are copied; the others in the old table end with it.
        const auto existing = tableColumns(db_, t->schema->name());
        std::string common = "_id";
        for (auto c : t->columns) {
            const auto& name = t->schema->property(c).name;
            if (std::any_of(existing.begin(), existing.end(),
                            [&](const ColumnInfo& ci) { return ci.name == name; })) {
                common += ", " + sqlName(name);
            }
        }
        for (const std::string& sql :
             {"DROP TABLE IF EXISTS " + tmp, tableDecl(*t, tmp),
              "INSERT INTO " + tmp + " (" + common + ") SELECT " + common + " FROM " + t->table,
              "DROP TABLE " + t->table, "ALTER TABLE " + tmp + " RENAME TO " + t->table}) {
            if (auto s = exec(sql); !s.ok()) return fail(s.takeError());
        }
        // Dropping the old table dropped its indexes too, so they are made again on the new one.
        for (const auto& sql : indexDecls(*t)) {
            if (auto s = exec(sql); !s.ok()) return fail(s.takeError());
        }
    }
    {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA foreign_key_check", -1, &raw, nullptr);
        Statement st(raw);
        // With enforcement off, the steps above could leave links to rows that do not exist. The
        // check answers one row for each, with the table's name first, so a single row is enough
        // to give up.
        if (st.step() == SQLITE_ROW) {
            return fail(makeError(ErrorCode::MigrationFailed,
                                  "links left pointing at missing rows in " + toText(st.raw(0))));
        }
    }
    // Written inside the transaction, as SQLite keeps the number in the file itself: the new
    // version and the new tables appear together or not at all.
    if (runMigration || oldVersion < config_.schemaVersion) {
        // PRAGMA takes no parameters; the version is our own integer, not outside input.
        if (auto s = exec(std::string("PRAGMA user_version = ") + std::to_string(config_.schemaVersion));
            !s.ok()) {
            return fail(s.takeError());
        }
    }
    if (auto s = exec("COMMIT"); !s.ok()) return fail(s.takeError());
    noteWriteLock(false);
    return exec("PRAGMA foreign_keys=ON");
}

// ---------------------------------------------------------------- migration rows

Value MigrationObject::value(std::string_view column) const {
    // A column the row does not have answers null, the same as a stored NULL, so a migration
    // cannot tell the two apart by the value.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == column) return values_[i];
    }
    return std::monostate{};
}

void MigrationObject::setValue(std::string_view column, Value value) {
    // A name that is not a column of the row is ignored. A known one is marked as changed even
    // when the value is the same, and enumerateObjects then writes it.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == column) {
            values_[i] = std::move(value);
            changed_[i] = true;
            return;
        }
    }
}

fnd::Status Migration::enumerateObjects(std::string_view type,
                                        const std::function<void(MigrationObject&)>& fn) {
    // The type becomes part of the SQL text, where no parameter is possible, so its name is
    // checked first. A valid name without a table in this file is no error: there are just no rows
    // to visit.
    if (!isValidName(type)) return makeError(ErrorCode::WrongDatabase, "no type " + std::string(type));
    const auto cols = tableColumns(db_, std::string(type));
    if (cols.empty()) return {};
    // All rows are read before the first callback, so that neither the callback nor the updates
    // below change the table under a running select. The whole table is in memory meanwhile.
    std::vector<std::pair<std::int64_t, MigrationObject>> rows;
    {
        sqlite3_stmt* raw = nullptr;
        const std::string sql = "SELECT * FROM " + sqlName(type);
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            return detail::sqliteError(db_, "reading " + std::string(type));
        }
        Statement st(raw);
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            MigrationObject o;
            std::int64_t id = 0;
            for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
                // SELECT * answers the columns in the order tableColumns lists them, so one index
                // serves both.
                if (cols[i].name == "_id") id = st.int64At(i);
                o.columns_.push_back(cols[i].name);
                o.values_.push_back(st.raw(i));
            }
            o.changed_.assign(o.columns_.size(), false);
            rows.emplace_back(id, std::move(o));
        }
        if (rc != SQLITE_DONE) return detail::sqliteError(db_, "reading " + std::string(type));
    }
    for (auto& [id, o] : rows) {
        fn(o);
        for (std::size_t i = 0; i < o.columns_.size(); ++i) {
            // Only columns set by the callback are written, each with its own update. A change to
            // _id is passed over, as links and list rows refer to it.
            if (!o.changed_[i] || o.columns_[i] == "_id") continue;
            sqlite3_stmt* raw = nullptr;
            const std::string sql =
                "UPDATE " + sqlName(type) + " SET " + sqlName(o.columns_[i]) + " = ?1 WHERE _id = ?2";
            if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
                return detail::sqliteError(db_, "rewriting " + std::string(type));
            }
            Statement st(raw);
            st.bind(1, o.values_[i]);
            st.bind(2, id);
            if (st.step() != SQLITE_DONE) return detail::sqliteError(db_, "rewriting " + std::string(type));
        }
    }
    return {};
}

// ---------------------------------------------------------------- checks and lookups

fnd::Status Database::checkThread() const {
    if (std::this_thread::get_id() != owner_) {
        return makeError(ErrorCode::WrongThread,
                         "a database handle is used only on the thread that opened it");
    }
    return {};
}

// The gate of the methods that change something. The thread is checked first, because inWrite_
// belongs to the owning thread and is read without a lock.
fnd::Status Database::checkWrite() const {
    VELMOR_TRY(checkThread());
    if (!inWrite_) return makeError(ErrorCode::NotInWriteTransaction, "changes need a write transaction");
    return {};
}

TypeInfo* Database::typeNamed(std::string_view name) {
    for (auto& t : types_) {
        if (t->schema->name() == name) return t.get();
    }
    return nullptr;
}

TypeInfo* Database::typeOf(const Object& object) {
    return typeNamed(object.objectSchema().name());
}

// The live object of a row, or null. An expired entry is erased on the way, so this must not be
// called while iterating over type.map.
std::shared_ptr<Object> Database::mapped(TypeInfo& type, std::int64_t rowId) {
    auto it = type.map.find(rowId);
    if (it == type.map.end()) return nullptr;
    auto o = it->second.lock();
    if (!o) type.map.erase(it);
    return o;
}

// A row has one slot in the map, but adding an object over a stored primary key gives the row a
// second instance. The earlier one moves to `extras`, where reloads, deletes and rollbacks still
// reach it.
void Database::registerInstance(TypeInfo& type, const std::shared_ptr<Object>& object) {
    auto& slot = type.map[object->rowId_];
    auto previous = slot.lock();
    if (previous && previous != object) type.extras.push_back(previous);
    slot = object;
}

// Overwrites the object with the row under the cursor, unsaved changes included. A link is not
// followed: only its row id is kept, with both pointers empty, and the target is looked up when
// asked for. Lists are forgotten as well and read again on demand, so reading one row does not
// pull in the objects around it.
void Database::readRow(TypeInfo& type, Object& object, Statement& stmt, int firstColumn) {
    int col = firstColumn;
    for (auto c : type.columns) {
        const auto& p = type.schema->property(c);
        if (p.type == PropertyType::Link) {
            auto& slot = object.linkSlot(c);
            slot.strong.reset();
            slot.weak.reset();
            slot.rowId = stmt.int64At(col);
        } else {
            stmt.readInto(col, p.type, object.values_[c]);
        }
        ++col;
    }
    object.forgetListItems();
    object.clearDirty();
}

// False when the row is gone or cannot be read. Callers then mark the object invalidated, as its
// values no longer stand for anything stored.
bool Database::reload(TypeInfo& type, Object& object) {
    auto* st = statement(type.selectSql);
    if (!st) return false;
    StatementScope scope(st);
    st->bind(1, object.rowId_);
    if (st->step() != SQLITE_ROW) return false;
    readRow(type, object, *st, 0);
    return true;
}

// Answers the object already in memory if there is one, so that changes made through one holder
// are seen by the others. Otherwise it makes a managed one and registers it. Null for id 0 and for
// a row that is not there.
std::shared_ptr<Object> Database::objectForRow(TypeInfo& type, std::int64_t rowId) {
    if (rowId == 0) return nullptr;
    if (auto o = mapped(type, rowId)) return o;
    auto* st = statement(type.selectSql);
    if (!st) return nullptr;
    StatementScope scope(st);
    st->bind(1, rowId);
    if (st->step() != SQLITE_ROW) return nullptr;
    auto o = type.schema->make();
    o->state_ = Object::State::Managed;
    o->database_ = weak_from_this();
    o->rowId_ = rowId;
    readRow(type, *o, *st, 0);
    registerInstance(type, o);
    return o;
}

std::shared_ptr<Object> Database::resolveStoredLink(const Object& owner, std::size_t propertyIndex) {
    auto* type = typeNamed(owner.objectSchema().name());
    if (!type || !type->targets[propertyIndex]) return nullptr;
    // Unsaved changes go to the file first, as the target may have to be read from it. The owner's
    // row id is read after that, since flushing can store a new target and fill the id in.
    if (inWrite_ && !flushPending().ok()) return nullptr;
    return objectForRow(*type->targets[propertyIndex], owner.linkSlot(propertyIndex).rowId);
}

void Database::loadList(const Object& owner, std::size_t propertyIndex,
                        std::vector<std::shared_ptr<Object>>& out) {
    out.clear();
    auto* type = typeNamed(owner.objectSchema().name());
    if (!type) return;
    auto* target = type->targets[propertyIndex];
    auto* st = statement(type->listSelectSql[type->schema->slot(propertyIndex)]);
    if (!st) return;
    // The ids are collected and the statement finished before objects are looked up, as each
    // lookup may run a query of its own. A row that yields no object is left out.
    std::vector<std::int64_t> ids;
    {
        StatementScope scope(st);
        st->bind(1, owner.rowId_);
        while (st->step() == SQLITE_ROW) ids.push_back(st->int64At(0));
    }
    for (auto id : ids) {
        if (auto o = objectForRow(*target, id)) out.push_back(std::move(o));
    }
}

// ---------------------------------------------------------------- write transactions

fnd::Status Database::beginWrite() {
    VELMOR_TRY(checkThread());
    if (inWrite_) {
        return makeError(
            ErrorCode::NestedWriteTransaction,
            "a write transaction is already open on this handle; nested transactions are not supported");
    }
    // IMMEDIATE takes the write lock now and not at the first change, so waiting for another
    // writer, or failing on it, happens before anything was modified.
    VELMOR_TRY(exec("BEGIN IMMEDIATE"));
    noteWriteLock(true);
    inWrite_ = true;
    journal_ = std::make_unique<Journal>();
    // With the lock held no other handle can commit, so objects brought up to date here stay so
    // for the whole transaction.
    catchUpWithOthers();
    return {};
}

fnd::Status Database::commitWrite() {
    // Past this check, each way out ends the transaction: a failure has already rolled back file
    // and memory, and the caller has nothing left to cancel.
    VELMOR_TRY(checkWrite());
    if (journal_->broken) {
        // Copied first, because cancelWrite destroys the journal that holds it.
        fnd::Error e = *journal_->broken;
        cancelWrite();
        e.code = static_cast<std::int64_t>(ErrorCode::CommitFailed);
        return e.withContext("a failed add could not be undone; commit rolled back");
    }
    if (auto s = flushPending(); !s.ok()) {
        cancelWrite();
        fnd::Error e = s.takeError();
        e.code = static_cast<std::int64_t>(ErrorCode::CommitFailed);
        return e.withContext("commit rolled back");
    }
    ChangeLog changes = std::move(journal_->changes);
    bool committed;
    {
        // Holding the coordinator across COMMIT and the log entry means a handle that starts a
        // write after us always finds our changes in the log.
        std::lock_guard lock(coordinator_->mutex);
        committed = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (committed && !changes.empty()) {
            coordinator_->record(handleId_, changes);
            // Steps over this handle's own entry. Nothing of others is skipped with it: beginWrite
            // took in their changes, and none could commit while this handle held the write lock.
            seenVersion_ = coordinator_->version;
        }
    }
    if (!committed) {
        // The error is read before the ROLLBACK below replaces it.
        auto e = detail::sqliteError(db_, "commit failed and was rolled back");
        e.code = static_cast<std::int64_t>(ErrorCode::CommitFailed);
        VLOG_ERROR("db: {}", e.message);
        // Autocommit being off means the failed COMMIT left the transaction open, for example when
        // the file was busy. After other failures SQLite has rolled back by itself.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        noteWriteLock(false);
        // Runs after the file was rolled back, since it reloads objects from it, and before the
        // journal goes, since it reads that.
        rollbackMemory();
        inWrite_ = false;
        journal_.reset();
        return e;
    }
    noteWriteLock(false);
    inWrite_ = false;
    journal_.reset();
    bump();
    if (!changes.empty()) coordinator_->scheduleDelivery();
    return {};
}

// Does nothing without an open write or on another thread, so it can be called after a commit that
// failed.
void Database::cancelWrite() {
    if (!inWrite_ || checkThread().ok() == false) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    noteWriteLock(false);
    rollbackMemory();
    inWrite_ = false;
    journal_.reset();
}

// An object added in a transaction that did not last: unmanaged again, as before
// its add, holding the objects it links to itself.
void Database::forgetAdded(Object& o) {
    // The map entry is removed only if it is this very object, as another instance may hold the
    // row's slot. This has to come before rowId_ is cleared, which is the key to find it by.
    if (auto* t = typeOf(o)) {
        auto m = t->map.find(o.rowId_);
        if (m != t->map.end() && m->second.lock().get() == &o) t->map.erase(m);
    }
    o.state_ = Object::State::Unmanaged;
    o.database_.reset();
    o.rowId_ = 0;
    for (std::size_t i = 0; i < o.schema_->properties().size(); ++i) {
        if (o.schema_->property(i).type != PropertyType::Link) continue;
        auto& slot = o.linkSlot(i);
        // While stored, the slot held its target weakly. An unmanaged object has no row to find
        // the target again, so it must hold it strongly. An owner link stays weak: the owner's
        // list holds the item, and two strong pointers would keep both alive for ever.
        if (!o.schema_->property(i).ownerLink && !slot.strong) slot.strong = slot.weak.lock();
        slot.rowId = 0;
    }
}

// Takes back the adds from the newest to the one at `mark`: with mark 2 and five entries, those at
// 4, 3 and 2. After the first failed delete no more rows are deleted, but the objects are still
// released, so memory does not claim rows for them. The caller must then let the transaction only
// roll back.
fnd::Status Database::undoAddsSince(std::size_t mark) {
    fnd::Status result;
    for (std::size_t i = journal_->added.size(); i > mark; --i) {
        auto& o = *journal_->added[i - 1];
        // The row's list rows go with it (their owner's ON DELETE CASCADE).
        if (auto* type = typeOf(o); type && result.ok()) {
            auto* st = statement(type->deleteSql);
            if (!st) {
                result = detail::sqliteError(db_, "undoing a failed add");
            } else {
                StatementScope scope(st);
                st->bind(1, o.rowId_);
                if (st->step() != SQLITE_DONE) result = detail::sqliteError(db_, "undoing a failed add");
            }
        }
        forgetAdded(o);
    }
    journal_->added.resize(mark);
    return result;
}

// Puts memory back to the state before the transaction, in three steps: added objects become
// unmanaged, deleted ones managed again, and then whatever is registered is reloaded from the
// file. The deleted ones must be registered before the reload, or they would keep the values they
// had inside the transaction.
void Database::rollbackMemory() {
    if (!journal_) return;
    for (auto it = journal_->added.rbegin(); it != journal_->added.rend(); ++it) {
        auto& o = **it;
        forgetAdded(o);
        // There is no row left to load the items from, so what the list holds in memory is now the
        // list.
        for (auto& l : o.lists_) l.loaded_ = true;
        o.clearDirty();
        o.inDirtySet_ = false;
    }
    for (auto& o : journal_->deleted) {
        // An object both added and deleted in this transaction was made unmanaged by the loop
        // above; it had no row before, so it must not become managed here.
        if (o->state_ != Object::State::Invalidated) continue;
        o->state_ = Object::State::Managed;
        if (auto* t = typeOf(*o)) registerInstance(*t, o);
    }
    // Whatever this handle holds goes back to what the file holds.
    for (auto& t : types_) {
        std::vector<std::shared_ptr<Object>> live;
        for (auto& [id, w] : t->map) {
            if (auto o = w.lock()) live.push_back(std::move(o));
        }
        for (auto& w : t->extras) {
            if (auto o = w.lock()) live.push_back(std::move(o));
        }
        for (auto& o : live) {
            o->inDirtySet_ = false;
            // A missing row means that the instance stands for something the file does not have
            // after the rollback.
            if (!reload(*t, *o)) o->state_ = Object::State::Invalidated;
        }
    }
    bump();
}

// Enters a changed object once, however many of its properties change. The journal's pointer keeps
// it alive until flushPending has written it, even if the caller drops it right after the change.
void Database::noteDirty(Object& object) {
    bump();
    if (!journal_ || object.inDirtySet_) return;
    object.inDirtySet_ = true;
    journal_->dirty.push_back(object.shared_from_this());
}

// Finds the row id a link is to be stored with, adding the target first when it is not stored yet;
// 0 means no target. Linked objects are thus stored along with the object that names them. A
// target deleted meanwhile counts as none, while one of another type or handle is an error.
fnd::Status Database::resolveLink(const Property& p, Object& object, std::size_t index, UpdatePolicy policy,
                                  std::int64_t& rowId) {
    auto& slot = object.linkSlot(index);
    auto target = slot.target();
    if (!target) {
        // A stored object's link that was never resolved keeps its row.
        if (object.state_ != Object::State::Managed || slot.strong || !slot.weak.expired())
            rowId = 0;
        else
            rowId = slot.rowId;
        return {};
    }
    if (target->objectSchema().name() != p.targetType) {
        return makeError(ErrorCode::WrongDatabase, p.name + " must link to a " + p.targetType);
    }
    if (target->state_ == Object::State::Invalidated) {
        rowId = 0;
        return {};
    }
    if (target->state_ == Object::State::Unmanaged) VELMOR_TRY(addObject(target, policy));
    if (target->database_.lock().get() != this) {
        return makeError(ErrorCode::WrongDatabase, "a link to an object of another database handle");
    }
    rowId = target->rowId_;
    // Now that the target has a row, the slot needs only its id, and the pointer becomes weak, so
    // a stored object does not keep the objects it links to in memory.
    slot.rowId = rowId;
    slot.weak = target;
    slot.strong.reset();
    return {};
}

// Writes the loaded lists of an object whose row exists. With `replace` the old list rows are
// deleted first and the whole list written anew; without it the row is new and has none. Items not
// stored yet are added on the way.
fnd::Status Database::writeLists(TypeInfo& type, Object& object, UpdatePolicy policy, bool replace) {
    for (auto l : type.lists) {
        auto& list = object.listAt(l);
        if (object.state_ == Object::State::Managed && !list.loaded_ && !replace) continue;
        if (!list.loaded_) continue;  // a stored list never read is unchanged
        const auto& p = type.schema->property(l);
        const auto slot = type.schema->slot(l);
        if (replace) {
            auto* del = statement(type.listDeleteSql[slot]);
            if (!del) return detail::sqliteError(db_, "clearing a list");
            StatementScope scope(del);
            del->bind(1, object.rowId_);
            if (del->step() != SQLITE_DONE) return detail::sqliteError(db_, "clearing a list");
        }
        auto* ins = statement(type.listInsertSql[slot]);
        if (!ins) return detail::sqliteError(db_, "writing a list");
        std::int64_t position = 0;
        // Copy: adding an item may load or touch other lists of this handle.
        const auto items = list.items_;
        std::vector<std::shared_ptr<Object>> kept;
        for (const auto& item : items) {
            // Skipped items leave no gap, as the position grows only with a written row: of A, a
            // deleted B and C, A gets 0 and C gets 1. `kept` brings the list in memory to the same
            // items.
            if (!item || item->state_ == Object::State::Invalidated) continue;
            if (item->objectSchema().name() != p.targetType) {
                return makeError(ErrorCode::WrongDatabase, p.name + " holds only " + p.targetType);
            }
            if (item->state_ == Object::State::Unmanaged) VELMOR_TRY(addObject(item, policy));
            if (item->database_.lock().get() != this) {
                return makeError(ErrorCode::WrongDatabase, "a list item of another database handle");
            }
            // Opened only after the item was added: adding an item of the same type may write its
            // own list through this very statement.
            StatementScope scope(ins);
            ins->bind(1, object.rowId_);
            ins->bind(2, position++);
            ins->bind(3, item->rowId_);
            if (ins->step() != SQLITE_DONE) return detail::sqliteError(db_, "writing a list");
            kept.push_back(item);
        }
        list.items_ = std::move(kept);
        list.loaded_ = true;
    }
    return {};
}

// Stores one object and what it refers to, calling itself through resolveLink and writeLists. An
// object already managed by this handle succeeds at once, which is what ends the recursion when
// objects refer to each other. On failure it leaves partial work behind, so its callers have to
// undo it.
fnd::Status Database::addObject(const std::shared_ptr<Object>& object, UpdatePolicy policy) {
    if (object->state_ == Object::State::Managed) {
        if (object->database_.lock().get() == this) return {};
        return makeError(ErrorCode::WrongDatabase, "the object belongs to another database handle");
    }
    if (object->state_ == Object::State::Invalidated) {
        return makeError(ErrorCode::InvalidObject, "the object was deleted");
    }
    auto* type = typeOf(*object);
    // The schema is compared by address: a type of the same name from another schema does not have
    // the columns the prepared SQL expects.
    if (!type || type->schema != object->schema_) {
        return makeError(ErrorCode::WrongDatabase,
                         "type " + object->objectSchema().name() + " is not in this database's schema");
    }
    const auto& schema = *type->schema;
    std::int64_t existing = 0;
    // Without update, the key's UNIQUE constraint finds a duplicate; no lookup is needed.
    if (auto pk = schema.primaryKeyIndex(); pk && policy == UpdatePolicy::Modified) {
        auto* st = statement(type->pkSql);
        if (!st) return detail::sqliteError(db_, "looking up a primary key");
        StatementScope scope(st);
        st->bind(1, object->values_[*pk]);
        if (st->step() == SQLITE_ROW) existing = st->int64At(0);
        if (existing != 0 && policy == UpdatePolicy::Error) {
            return makeError(
                ErrorCode::DuplicatePrimaryKey,
                schema.name() + " with primary key " + toText(object->values_[*pk]) + " is already stored");
        }
    }
    // Made while still unmanaged, so that lists never touched count as empty (and replace
    // what an updated row listed).
    if (!object->hasLists() && schema.listCount() > 0) object->makeLists();
    // The row first, with the links that are already stored; the others after the row exists,
    // so that objects linking to each other (an item and its owner) can be added together.
    std::vector<std::size_t> pendingLinks;
    // Binds the values in the order of type->columns, which both the insert and the update below
    // follow. A link to an object without a row yet is stored as NULL and noted, to be filled in
    // once the target has an id.
    auto bindRow = [&](Statement& st) -> fnd::Status {
        int col = 1;
        for (auto c : type->columns) {
            const auto& p = schema.property(c);
            if (p.type == PropertyType::Link) {
                auto target = object->linkSlot(c).target();
                if (target && target->state_ == Object::State::Managed &&
                    target->database_.lock().get() == this && target->objectSchema().name() == p.targetType) {
                    st.bind(col, target->rowId_);
                } else {
                    st.bind(col, std::monostate{});
                    if (target) pendingLinks.push_back(c);
                }
            } else {
                st.bindBorrowed(col, object->values_[c]);
            }
            ++col;
        }
        return {};
    };
    if (existing == 0) {
        auto* st = statement(type->insertSql);
        if (!st) return detail::sqliteError(db_, "preparing an insert");
        StatementScope scope(st);
        VELMOR_TRY(bindRow(*st));
        if (st->step() != SQLITE_DONE) {
            // The key is the one column declared UNIQUE, so this code tells a duplicate from other
            // failures, such as a NULL key.
            if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE && schema.primaryKeyIndex()) {
                return makeError(ErrorCode::DuplicatePrimaryKey,
                                 schema.name() + " with primary key " +
                                     toText(object->values_[*schema.primaryKeyIndex()]) +
                                     " is already stored");
            }
            return detail::sqliteError(db_, "adding a " + schema.name());
        }
        object->rowId_ = sqlite3_last_insert_rowid(db_);
    } else {
        // Writes all columns over the stored row, keeping its id, so links to it stay good. For
        // columns name and mother the text ends "SET name = ?1, mother = ?2 WHERE _id = ?3", and
        // `col` is left at 3 for the id.
        std::string sql = "UPDATE " + type->table + " SET ";
        int col = 1;
        for (auto c : type->columns) {
            if (col > 1) sql += ", ";
            sql += sqlName(schema.property(c).name) + std::string(" = ?") + std::to_string(col++);
        }
        sql += std::string(" WHERE _id = ?") + std::to_string(col);
        if (type->columns.empty()) sql = "SELECT ?1";
        auto* st = statement(sql);
        if (!st) return detail::sqliteError(db_, "preparing an update");
        StatementScope scope(st);
        VELMOR_TRY(bindRow(*st));
        st->bind(col, existing);
        const int rc = st->step();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            return detail::sqliteError(db_, "updating a " + schema.name());
        object->rowId_ = existing;
    }
    // Set before links and lists are followed: an item that links back to this object then finds
    // it managed, with a row id, and does not add it again.
    object->state_ = Object::State::Managed;
    object->database_ = weak_from_this();
    // Entered before anything further can fail, so that an undo also finds an object whose links
    // or lists could not be written.
    journal_->added.push_back(object);
    journal_->changes.note(schema.name(), object->rowId_);
    std::vector<std::shared_ptr<Object>> others;
    if (existing != 0) {
        // The instance that stood for this row until now, fetched before registerInstance moves it
        // out of the map. It is reloaded at the end, when links and lists are written too.
        if (auto prev = mapped(*type, existing)) others.push_back(prev);
    }
    registerInstance(*type, object);
    for (auto c : type->columns) {
        if (schema.property(c).type != PropertyType::Link) continue;
        auto& slot = object->linkSlot(c);
        auto target = slot.target();
        // Links to stored targets turn weak here. A target without a row gets id 0 for now; the
        // loop below stores it and sets the real one.
        slot.strong.reset();
        slot.weak = target;
        slot.rowId = (target && target->state_ == Object::State::Managed) ? target->rowId_ : 0;
    }
    for (auto c : pendingLinks) {
        auto target = object->linkSlot(c).weak.lock();
        if (!target) continue;
        // Keep the target alive until it is stored: the slot holds it weakly from now on.
        std::int64_t rowId = 0;
        object->linkSlot(c).strong = target;
        VELMOR_TRY(resolveLink(schema.property(c), *object, c, policy, rowId));
        auto* st = statement("UPDATE " + type->table + " SET " + sqlName(schema.property(c).name) +
                             " = ?1 WHERE _id = ?2");
        if (!st) return detail::sqliteError(db_, "linking");
        StatementScope scope(st);
        st->bind(1, rowId == 0 ? Value(std::monostate{}) : Value(rowId));
        st->bind(2, object->rowId_);
        if (st->step() != SQLITE_DONE) return detail::sqliteError(db_, "linking");
    }
    // A new row has no list rows to clear; an updated one may have, and they give way to this
    // object's lists.
    VELMOR_TRY(writeLists(*type, *object, policy, existing != 0));
    object->clearDirty();
    for (auto& prev : others) {
        if (prev != object && !reload(*type, *prev)) prev->state_ = Object::State::Invalidated;
    }
    bump();
    return {};
}

fnd::Status Database::add(const std::shared_ptr<Object>& object, UpdatePolicy policy) {
    VELMOR_TRY(checkWrite());
    if (!object) return makeError(ErrorCode::InvalidObject, "no object to add");
    if (policy == UpdatePolicy::Modified && !object->objectSchema().primaryKeyIndex()) {
        // Types without a primary key are always added as new rows, as their lists' items are.
    }
    // Earlier changes are written before the mark is taken. Flushing may itself add linked
    // objects, and those belong to the earlier changes: undoing this add must not take them back.
    VELMOR_TRY(flushPending());
    const std::size_t mark = journal_->added.size();
    // A failed add leaves nothing of itself behind, in the file or in memory. Without update it
    // only inserts rows (its own, its new link targets' and list items', and their list rows), so
    // deleting those undoes it; a savepoint would copy every page the add touches, on every add.
    if (policy == UpdatePolicy::Error) {
        auto s = addObject(object, policy);
        if (!s.ok()) {
            if (auto undone = undoAddsSince(mark); !undone.ok()) journal_->broken = undone.takeError();
        }
        return s;
    }
    // An update may change stored rows: a savepoint takes them back.
    auto run = [this](const char* sql) -> fnd::Status {
        auto* st = statement(sql);
        if (!st) return detail::sqliteError(db_, sql);
        StatementScope scope(st);
        if (st->step() != SQLITE_DONE) return detail::sqliteError(db_, sql);
        return {};
    };
    VELMOR_TRY(run("SAVEPOINT db_add"));
    auto s = addObject(object, policy);
    // ROLLBACK TO undoes the rows but leaves the savepoint open, hence the RELEASE after it. The
    // rows are gone then, and only the objects in memory remain to be released.
    if (!s.ok()) {
        (void)run("ROLLBACK TO db_add");
        (void)run("RELEASE db_add");
        for (std::size_t i = journal_->added.size(); i > mark; --i) {
            forgetAdded(*journal_->added[i - 1]);
        }
        journal_->added.resize(mark);
        return s;
    }
    return run("RELEASE db_add");
}

// Turns the collected property changes into SQL. It runs before the commit and before steps that
// need the file to hold them, such as an add, a delete or a lookup by key within a write.
fnd::Status Database::flushPending() {
    if (!journal_ || journal_->dirty.empty()) return {};
    // Moved out first, as writing an object may mark others, which then enter a fresh list and not
    // the one being walked.
    auto dirty = std::move(journal_->dirty);
    journal_->dirty.clear();
    for (auto& o : dirty) {
        o->inDirtySet_ = false;
        // An object deleted since its change has no row to update.
        if (o->state_ != Object::State::Managed) continue;
        auto* type = typeOf(*o);
        if (!type) continue;
        const auto& schema = *type->schema;
        std::string sql;
        std::vector<Value> values;
        for (auto c : type->columns) {
            if (!o->isDirty(c)) continue;
            const auto& p = schema.property(c);
            Value v;
            if (p.type == PropertyType::Link) {
                std::int64_t rowId = 0;
                // A new target is added without update, so linking to a new object whose primary
                // key is already stored fails here.
                VELMOR_TRY(resolveLink(p, *o, c, UpdatePolicy::Error, rowId));
                v = rowId == 0 ? Value(std::monostate{}) : Value(rowId);
            } else {
                v = o->values_[c];
            }
            values.push_back(std::move(v));
            // Only changed columns are named. With name and weight changed this gives "name = ?1,
            // weight = ?2", and the row id is bound as ?3. Each combination of columns is one
            // cached statement.
            sql += (sql.empty() ? "" : ", ") + sqlName(p.name) + std::string(" = ?") +
                   std::to_string(values.size());
        }
        if (!values.empty()) {
            sql = "UPDATE " + type->table + " SET " + sql + std::string(" WHERE _id = ?") +
                  std::to_string(values.size() + 1);
            auto* st = statement(sql);
            if (!st) return detail::sqliteError(db_, "preparing an update");
            StatementScope scope(st);
            for (std::size_t i = 0; i < values.size(); ++i)
                st->bindBorrowed(static_cast<int>(i + 1), values[i]);
            st->bind(static_cast<int>(values.size() + 1), o->rowId_);
            if (st->step() != SQLITE_DONE) return detail::sqliteError(db_, "updating a " + schema.name());
        }
        bool listsDirty = false;
        for (auto l : type->lists) listsDirty = listsDirty || o->isDirty(l);
        // A changed list is written anew as a whole, as the positions after an inserted or removed
        // item shift.
        if (listsDirty) VELMOR_TRY(writeLists(*type, *o, UpdatePolicy::Error, true));
        o->clearDirty();
        journal_->changes.note(schema.name(), o->rowId_);
    }
    return {};
}

// Deletes one row and then, through itself, what the schema says goes with it. An object no longer
// managed counts as done, so objects that cascade to each other do not loop.
fnd::Status Database::removeObject(const std::shared_ptr<Object>& object) {
    if (object->state_ != Object::State::Managed) return {};
    auto* type = typeOf(*object);
    if (!type) return makeError(ErrorCode::WrongDatabase, "unknown type");
    const auto& schema = *type->schema;
    // Gathered before the delete: the list rows go with their owner's row, and the targets could
    // not be found afterwards. The pointers also keep the targets alive until their turn.
    std::vector<std::shared_ptr<Object>> cascade;
    for (std::size_t i = 0; i < schema.properties().size(); ++i) {
        const auto& p = schema.property(i);
        if (p.deleteRule != DeleteRule::Cascade) continue;
        if (p.type == PropertyType::Link) {
            if (auto t = object->link(p.name)) cascade.push_back(std::move(t));
        } else if (p.type == PropertyType::List) {
            const auto& items = object->listAt(i).items();
            cascade.insert(cascade.end(), items.begin(), items.end());
        }
    }
    auto* st = statement(type->deleteSql);
    if (!st) return detail::sqliteError(db_, "preparing a delete");
    {
        StatementScope scope(st);
        st->bind(1, object->rowId_);
        if (st->step() != SQLITE_DONE) return detail::sqliteError(db_, "deleting a " + schema.name());
    }
    // rowId_ is left as it is, as rollbackMemory needs it to register the object again.
    object->state_ = Object::State::Invalidated;
    journal_->deleted.push_back(object);
    journal_->changes.note(schema.name(), object->rowId_);
    journal_->deletedSomething = true;
    type->map.erase(object->rowId_);
    // Other instances of the same row are invalidated too, and journaled so that a rollback
    // revives them along with this one.
    for (auto& w : type->extras) {
        auto o = w.lock();
        if (o && o->rowId_ == object->rowId_ && o->state_ == Object::State::Managed) {
            o->state_ = Object::State::Invalidated;
            journal_->deleted.push_back(o);
        }
    }
    for (auto& t : cascade) VELMOR_TRY(removeObject(t));
    return {};
}

// Calls `visit` for lists already read, through the objects in the map; lists not loaded have
// nothing in memory to correct. The map is being iterated, so `visit` must not load, add or forget
// objects.
template <typename Visit>
void Database::forEachLoadedList(Visit visit) {
    for (auto& t : types_) {
        if (t->lists.empty()) continue;
        for (auto& [id, w] : t->map) {
            auto o = w.lock();
            if (!o || !o->hasLists()) continue;
            for (auto l : t->lists) {
                auto& list = o->listAt(l);
                if (list.loaded_) visit(*t, l, list);
            }
        }
    }
}

void Database::afterDelete() {
    if (!journal_ || !journal_->deletedSomething) return;
    journal_->deletedSomething = false;
    // Lists that named a deleted object lost it in the file (the list rows cascade); reload them
    // lazily. Links to deleted rows were set to none by the file and read back as none.
    forEachLoadedList([](const TypeInfo&, std::size_t, List& list) {
        // remove() has flushed before deleting, so items newly put in a list have rows by now and
        // are not mistaken for deleted ones. The list is not marked as changed: its rows are
        // already gone from the file. If the item at 1 of three went, positions 0 and 2 remain
        // there, and the order still holds.
        const bool stale = std::any_of(list.items_.begin(), list.items_.end(),
                                       [](const auto& i) { return i->state_ != Object::State::Managed; });
        if (stale) {
            list.items_.erase(
                std::remove_if(list.items_.begin(), list.items_.end(),
                               [](const auto& i) { return i->state_ != Object::State::Managed; }),
                list.items_.end());
        }
    });
    bump();
}

fnd::Status Database::remove(const std::shared_ptr<Object>& object) {
    VELMOR_TRY(checkWrite());
    if (!object || object->state_ == Object::State::Unmanaged) {
        return makeError(ErrorCode::InvalidObject, "only a stored object can be deleted");
    }
    if (object->state_ == Object::State::Invalidated) {
        return makeError(ErrorCode::InvalidObject, "the object was already deleted");
    }
    if (object->database_.lock().get() != this) {
        return makeError(ErrorCode::WrongDatabase, "the object belongs to another database handle");
    }
    // Pending changes are written first, so that links and lists changed in this write are stored
    // before the cascade follows them.
    VELMOR_TRY(flushPending());
    auto s = removeObject(object);
    // Also run after a failure, as part of the cascade may have been deleted by then.
    afterDelete();
    return s;
}

fnd::Status Database::remove(const Results& results) {
    VELMOR_TRY(checkWrite());
    // Walks a snapshot, as deleting changes what the query would answer. An object that an earlier
    // one's cascade already took is skipped by its state; passing it to remove() would be an
    // error.
    for (auto& o : results.snapshot()) {
        if (o->state_ == Object::State::Managed) VELMOR_TRY(remove(o));
    }
    return {};
}

// Empties the tables with one statement each, where remove() goes row by row. Live objects are
// invalidated and journaled, so a rollback can bring them back, and the log gets whole types in
// place of single rows.
fnd::Status Database::removeAll() {
    VELMOR_TRY(checkWrite());
    VELMOR_TRY(flushPending());
    for (auto& t : types_) {
        for (auto l : t->lists) {
            VELMOR_TRY(
                exec("DELETE FROM " + detail::listTable(t->schema->name(), t->schema->property(l).name)));
        }
    }
    // Links between types are set to none by the file as their targets go.
    for (auto& t : types_) VELMOR_TRY(exec("DELETE FROM " + t->table));
    for (auto& t : types_) {
        for (auto& [id, w] : t->map) {
            if (auto o = w.lock()) {
                o->state_ = Object::State::Invalidated;
                journal_->deleted.push_back(o);
            }
        }
        for (auto& w : t->extras) {
            if (auto o = w.lock(); o && o->state_ == Object::State::Managed) {
                o->state_ = Object::State::Invalidated;
                journal_->deleted.push_back(o);
            }
        }
        t->map.clear();
        t->extras.clear();
        journal_->changes.noteAll(t->schema->name());
    }
    bump();
    return {};
}

// ---------------------------------------------------------------- reading

fnd::Result<std::shared_ptr<Object>> Database::objectForPrimaryKey(std::string_view typeName,
                                                                   const Value& key) {
    VELMOR_TRY(checkThread());
    auto* type = typeNamed(typeName);
    if (!type)
        return makeError(ErrorCode::WrongDatabase, "no type " + std::string(typeName) + " in the schema");
    auto pk = type->schema->primaryKeyIndex();
    if (!pk) return makeError(ErrorCode::NoPrimaryKey, type->schema->name() + " has no primary key");
    // A key set or changed earlier in this write is found only once it is in the file.
    if (inWrite_) VELMOR_TRY(flushPending());
    auto* st = statement(type->pkSql);
    if (!st) return detail::sqliteError(db_, "looking up a primary key");
    std::int64_t id = 0;
    {
        StatementScope scope(st);
        st->bind(1, coerce(key, type->schema->property(*pk).type));
        if (st->step() == SQLITE_ROW) id = st->int64At(0);
    }
    // Not found is a success with a null pointer, so callers have to test both the result and the
    // pointer.
    if (id == 0) return std::shared_ptr<Object>();
    return objectForRow(*type, id);
}

fnd::Result<Results> Database::objects(std::string_view typeName) {
    VELMOR_TRY(checkThread());
    auto* type = typeNamed(typeName);
    if (!type)
        return makeError(ErrorCode::WrongDatabase, "no type " + std::string(typeName) + " in the schema");
    auto state = std::make_shared<detail::ResultsState>();
    state->database = weak_from_this();
    state->type = type;
    // Compiled at once, so that a query that cannot be compiled fails here, at the call that made
    // it.
    VELMOR_TRY(compile(*state));
    return Results(state);
}

fnd::Result<Results> Database::objects(std::string_view typeName, std::string_view predicate,
                                       std::vector<Value> arguments) {
    VELMOR_TRY(checkThread());
    auto* type = typeNamed(typeName);
    if (!type)
        return makeError(ErrorCode::WrongDatabase, "no type " + std::string(typeName) + " in the schema");
    auto state = std::make_shared<detail::ResultsState>();
    state->database = weak_from_this();
    state->type = type;
    VELMOR_TRY_ASSIGN(auto parsed, Predicate::parse(predicate));
    // Checked before compiling: a missing or extra argument is reported with both counts.
    if (parsed.argumentCount() != arguments.size()) {
        return makeError(ErrorCode::WrongArgumentCount, "query \"" + std::string(predicate) + "\" takes " +
                                                            std::to_string(parsed.argumentCount()) +
                                                            " arguments, got " +
                                                            std::to_string(arguments.size()));
    }
    state->predicate = std::move(parsed);
    state->arguments = std::move(arguments);
    VELMOR_TRY(compile(*state));
    return Results(state);
}

// ---------------------------------------------------------------- change propagation

void Database::refresh() {
    // Inside a write there is nothing to fetch, as beginWrite caught up and the lock has kept
    // others from committing since.
    if (!checkThread().ok() || inWrite_) return;
    catchUpWithOthers();
}

// The caller holds the coordinator's mutex. Moving seenVersion_ along means these changes are
// handed out once, so the caller has to apply them.
ChangeLog Database::takeOthersChangesLocked() {
    std::uint64_t to = 0;
    ChangeLog changes = coordinator_->since(seenVersion_, handleId_, to);
    seenVersion_ = to;
    return changes;
}

void Database::catchUpWithOthers() {
    ChangeLog changes;
    {
        std::lock_guard lock(coordinator_->mutex);
        changes = takeOthersChangesLocked();
    }
    // Applied after the mutex is released: reloading runs queries, and other threads' commits need
    // the mutex.
    applyChanges(changes, false);
}

// Brings live objects up to date with commits made elsewhere. Objects whose rows changed are
// reloaded, and those whose rows are gone become invalidated. Rows with no object in memory cost
// nothing, as they are read when next asked for.
void Database::applyChanges(const ChangeLog& changes, bool) {
    if (changes.empty()) return;
    for (auto& t : types_) {
        const auto& name = t->schema->name();
        const bool whole = changes.everything || changes.wholeTypes.count(name);
        std::vector<std::shared_ptr<Object>> affected;
        if (whole) {
            for (auto& [id, w] : t->map) {
                if (auto o = w.lock()) affected.push_back(std::move(o));
            }
        } else if (auto it = changes.rows.find(name); it != changes.rows.end()) {
            for (auto id : it->second) {
                if (auto o = mapped(*t, id)) affected.push_back(std::move(o));
            }
        }
        // Extras are not indexed by row, so all those of a touched type are reloaded.
        if (whole || changes.rows.count(name)) {
            for (auto& w : t->extras) {
                if (auto o = w.lock()) affected.push_back(std::move(o));
            }
        }
        for (auto& o : affected) {
            if (o->state_ != Object::State::Managed) continue;
            if (!reload(*t, *o)) {
                o->state_ = Object::State::Invalidated;
                t->map.erase(o->rowId_);
            }
        }
        t->extras.erase(std::remove_if(t->extras.begin(), t->extras.end(),
                                       [](const std::weak_ptr<Object>& w) {
                                           auto o = w.lock();
                                           return !o || o->state_ != Object::State::Managed;
                                       }),
                        t->extras.end());
    }
    // Lists of unchanged owners may still have lost items that were deleted elsewhere.
    forEachLoadedList([&](const TypeInfo& t, std::size_t l, List& list) {
        // Any change to the item type forgets the list, and its next use reads the items again.
        // The target is never null here, as openFile refuses a list whose type is not in the
        // schema.
        if (changes.touches(t.targets[l]->schema->name())) {
            list.items_.clear();
            list.loaded_ = false;
        }
    });
    bump();
}

// Brings the main thread's handle up to date and then tells its observers. It works from two
// positions in the log: seenVersion_ for what the objects have taken in, and notifiedVersion_ for
// what observers were told, which includes this handle's own commits.
void Database::deliverOnMain() {
    // An observer may drop the last pointer to the handle; this one keeps it alive until the
    // method ends.
    auto self = shared_from_this();
    ChangeLog all, others;
    {
        std::lock_guard lock(coordinator_->mutex);
        std::uint64_t to = 0;
        all = coordinator_->since(notifiedVersion_, 0, to);
        notifiedVersion_ = to;
        if (!inWrite_) others = takeOthersChangesLocked();
    }
    applyChanges(others, false);
    // One delivery covers all commits since the last, so a later call may find nothing new and
    // tell nobody.
    if (all.empty()) return;

    std::vector<std::shared_ptr<detail::ResultsState>> observed;
    // Drops results that nobody holds or observes any more, and collects the rest by strong
    // pointer, so that they outlive the calls below.
    for (auto it = observedResults_.begin(); it != observedResults_.end();) {
        auto s = it->lock();
        if (s) {
            s->observers.erase(std::remove_if(s->observers.begin(), s->observers.end(),
                                              [](const auto& o) { return !*o.alive; }),
                               s->observers.end());
        }
        if (!s || s->observers.empty()) {
            it = observedResults_.erase(it);
        } else {
            observed.push_back(std::move(s));
            ++it;
        }
    }
    for (auto& state : observed) {
        bool touched = false;
        for (const auto& t : state->typesUsed) touched = touched || all.touches(t);
        if (!touched) continue;
        state->version = 0;
        evaluate(*state);
        std::vector<std::int64_t> rows;
        rows.reserve(state->objects.size());
        for (auto& o : state->objects) rows.push_back(o->rowId_);
        ResultsChange change;
        if (state->error) {
            change.kind = ResultsChange::Kind::Error;
            change.error = *state->error;
        } else {
            const auto& root = state->type->schema->name();
            change.kind = ResultsChange::Kind::Update;
            // A row whose linked record (reached by the query) changed is a modified row too:
            // writers often change only the linked record.
            std::unordered_map<std::int64_t, bool> linkedChanged;
            if (!state->rootLinks.empty()) {
                for (const auto& o : state->objects) {
                    // If the object at row 5 links to row 12 of another type and only row 12 was
                    // written, the log does not name row 5. It is marked here, and the diff then
                    // reports it as modified.
                    bool changed = false;
                    for (const auto& [property, target] : state->rootLinks) {
                        const auto linked = o->linkSlot(property).rowId;
                        changed = changed || (linked != 0 && all.rowChanged(target, linked));
                    }
                    if (changed) linkedChanged[o->rowId_] = true;
                }
            }
            change.change = detail::diffRows(state->notifiedRows, rows, [&](std::int64_t id) {
                return all.rowChanged(root, id) || linkedChanged.count(id) != 0;
            });
            // Kept even when the change turns out empty, so the next diff starts from the rows as
            // they are now.
            state->notifiedRows = std::move(rows);
            if (change.change.empty()) continue;
        }
        // A copy, as an observer may add or stop observers while it runs. `alive` is tested right
        // before each call, so one stopped by an earlier observer in this round is not called. One
        // still waiting for its first result is passed over.
        const auto observers = state->observers;
        Results results(state);
        for (const auto& o : observers) {
            if (*o.alive && o.initialDelivered) o.fn(results, change);
        }
    }
    // Handle-wide observers come after those of the results. They too are called from a copy, and
    // the stopped ones are removed afterwards.
    const auto observations = observations_;
    for (const auto& o : observations) {
        if (*o.alive) o.handler(DatabaseNotification::DidChange);
    }
    observations_.erase(std::remove_if(observations_.begin(), observations_.end(),
                                       [](const Observation& o) { return !*o.alive; }),
                        observations_.end());
}

fnd::Result<NotificationToken> Database::observe(std::function<void(DatabaseNotification)> handler) {
    VELMOR_TRY(checkThread());
    if (!mainThread_) {
        return makeError(ErrorCode::WrongThread, "changes are observed on the main thread's handle only");
    }
    // The flag is shared by the token and the stored handler. Stopping the token lowers it, and
    // the handler is dropped at a later delivery, so the token needs no pointer back to the
    // handle.
    auto alive = std::make_shared<bool>(true);
    observations_.push_back(Observation{alive, std::move(handler)});
    return NotificationToken(alive, nullptr);
}

NotificationToken& NotificationToken::operator=(NotificationToken&& other) noexcept {
    if (this != &other) {
        // The observation held until now is stopped first; overwriting its flag would leave the
        // handler running with no token to stop it.
        stop();
        alive_ = std::move(other.alive_);
        keepAlive_ = std::move(other.keepAlive_);
    }
    return *this;
}

void NotificationToken::stop() {
    // Lowered before the pointer is let go, as the handler's side reads the same flag. A second
    // call, or one on a token moved from, does nothing.
    if (alive_) *alive_ = false;
    alive_.reset();
    keepAlive_.reset();
}

}  // namespace db

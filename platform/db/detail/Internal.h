// Internals shared by the database's source files: SQLite statements, per-type tables,
// the change log of one file and the state behind a live result.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sqlite3.h>

#include "db/Database.h"

namespace db::detail {

inline std::string sqlName(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 2);
    out.push_back('"');
    out.append(name);
    out.push_back('"');
    return out;
}
inline std::string listTable(const std::string& type, const std::string& property) {
    return sqlName("_list_" + type + "_" + property);
}

fnd::Error sqliteError(sqlite3* db, const std::string& what);

class Statement {
public:
    explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() { return stmt_; }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    // SQLite keeps its own copy of a text or bytes value.
    void bind(int index, const Value& v);
    // Text and bytes are read where they are: `v` stays as it is until the statement is reset
    // (its StatementScope ends), as an object's values do while the object is written.
    void bindBorrowed(int index, const Value& v);
    int step() { return sqlite3_step(stmt_); }
    std::int64_t int64At(int column) { return sqlite3_column_int64(stmt_, column); }
    Value raw(int column);
    Value typed(int column, PropertyType type);
    // typed() into an existing value, reusing its storage; one SQLite call for numbers.
    void readInto(int column, PropertyType type, Value& out);

private:
    void bind(int index, const Value& v, sqlite3_destructor_type lifetime);

    sqlite3_stmt* stmt_;
};

// Resets a cached statement when the scope ends, so no read stays open.
class StatementScope {
public:
    explicit StatementScope(Statement* s) : s_(s) {}
    ~StatementScope() {
        if (s_) s_->reset();
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    Statement* s_;
};

struct TypeInfo {
    std::size_t index = 0;
    const ObjectSchema* schema = nullptr;
    std::string table;                 // quoted table name
    std::vector<std::size_t> columns;  // property indices stored as columns, in column order
    std::vector<std::size_t> lists;    // list property indices
    std::vector<TypeInfo*> targets;    // by property index: the link or list target type
    std::string columnList;            // "_id", "a", "b" ... unqualified
    std::string insertSql, selectSql, deleteSql, pkSql;
    std::vector<std::string> listSelectSql, listDeleteSql, listInsertSql;  // by list slot
    std::unordered_map<std::int64_t, std::weak_ptr<Object>> map;           // the identity map
    std::vector<std::weak_ptr<Object>> extras;  // further live instances of mapped rows
};

struct ChangeLog {
    // Row ids by type; sorted and without duplicates after normalize().
    std::unordered_map<std::string, std::vector<std::int64_t>> rows;
    std::unordered_set<std::string> wholeTypes;
    bool everything = false;

    bool empty() const { return rows.empty() && wholeTypes.empty() && !everything; }
    void note(const std::string& type, std::int64_t row) { rows[type].push_back(row); }
    void normalize();
    void noteAll(const std::string& type) { wholeTypes.insert(type); }
    void merge(const ChangeLog& other);
    bool touches(const std::string& type) const {
        return everything || wholeTypes.count(type) != 0 || rows.count(type) != 0;
    }
    bool rowChanged(const std::string& type, std::int64_t row) const;
};

// One per file in the process: orders commits, keeps a bounded log of what they changed and
// hands them to the main thread's handles.
class FileCoordinator {
public:
    static std::shared_ptr<FileCoordinator> forPath(const std::string& canonicalPath);

    std::mutex mutex;
    std::uint64_t version = 0;
    bool schemaChecked = false;
    int openHandles = 0;
    // Handles of this process inside a write transaction (holding the file's write lock).
    std::atomic<int> writers{0};
    struct Entry {
        std::uint64_t version;
        std::uint64_t origin;
        ChangeLog changes;
    };
    std::deque<Entry> log;
    std::vector<std::weak_ptr<Database>> mainHandles;
    std::uint64_t nextHandleId = 1;

    // Changes after `from` up to the current version (which is stored in `to`), leaving out those
    // made by handle `skipOrigin`. Must hold `mutex`.
    ChangeLog since(std::uint64_t from, std::uint64_t skipOrigin, std::uint64_t& to) const;
    void record(std::uint64_t origin, ChangeLog changes);  // must hold `mutex`
    void scheduleDelivery();
};

struct ParamSource {
    bool isArgument = false;
    std::size_t argument = 0;
    Value literal;
};

struct ResultsState : std::enable_shared_from_this<ResultsState> {
    std::weak_ptr<Database> database;
    TypeInfo* type = nullptr;
    std::optional<Predicate> predicate;
    std::vector<Value> arguments;
    std::vector<SortDescriptor> sort;

    bool compiled = false;
    std::string sql;
    std::vector<ParamSource> params;
    std::unordered_set<std::string> typesUsed;
    // Links of the root type that the predicate or sort reaches through (property index, target
    // type): a change of a linked row is a modification of the root row that links it.
    std::vector<std::pair<std::size_t, std::string>> rootLinks;
    std::optional<fnd::Error> error;

    std::uint64_t version = 0;  // the handle's content version `objects` was read at
    std::vector<std::shared_ptr<Object>> objects;

    struct Observer {
        std::shared_ptr<bool> alive;
        Results::Observer fn;
        bool initialDelivered = false;
    };
    std::vector<Observer> observers;
    std::vector<std::int64_t> notifiedRows;

    std::shared_ptr<ResultsState> copyQuery() const;
};

// The change between two states of a result, by row id, `modified` naming rows whose content
// changed in between.
CollectionChange diffRows(const std::vector<std::int64_t>& before, const std::vector<std::int64_t>& after,
                          const std::function<bool(std::int64_t)>& modified);

}  // namespace db::detail

/*
 * Runs SQL on one SQLite connection and turns the results into JSON rows, integers or byte
 * strings. The query methods take the recursive mutex, build their statement through the same
 * prepare helper and copy the values out before the statement is finalized. A Transaction keeps
 * that mutex for its whole life, so its own thread can go on calling the query methods while other
 * threads wait. Errors do not throw: they come back as false, an empty result, the fallback or 0.
 * The free functions at the end read such rows leniently.
 */
#include "state/Db.h"

#include <charconv>

#include <sqlite3.h>

namespace fixture {
namespace {

// Finalizes on each way out of a method; a null statement, left by a failed prepare, is a harmless
// no-op for SQLite. Callers declare it after the lock, so it is gone before the lock is released.
struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

bool prepare(sqlite3* db, const char* sql, const Args& args, Statement& out) {
    if (sqlite3_prepare_v2(db, sql, -1, &out.st, nullptr) != SQLITE_OK) return false;
    // SQLite numbers parameters from 1, though it numbers result columns from 0.
    int i = 1;
    for (const auto& a : args) {
        if (std::holds_alternative<std::int64_t>(a)) {
            sqlite3_bind_int64(out.st, i, std::get<std::int64_t>(a));
        } else if (std::holds_alternative<double>(a)) {
            sqlite3_bind_double(out.st, i, std::get<double>(a));
        } else if (std::holds_alternative<std::string>(a)) {
            const auto& s = std::get<std::string>(a);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the argument need not outlive this
            // call. The explicit size keeps embedded zero bytes.
            sqlite3_bind_text(out.st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else if (std::holds_alternative<Blob>(a)) {
            const auto& b = std::get<Blob>(a).bytes;
            sqlite3_bind_blob(out.st, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(out.st, i);
        }
        ++i;
    }
    return true;
}

nlohmann::json columnValue(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(st, c));
        case SQLITE_FLOAT:
            return sqlite3_column_double(st, c);
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The text is fetched before its length because the fetch may convert the value and so
            // change its byte count.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
        }
        default:
            return nullptr;
    }
}

}  // namespace

std::unique_ptr<Db> Db::open(const std::filesystem::path& file, std::string* error) {
    std::unique_ptr<Db> db(new Db());
    // An empty path gives a database in memory, which vanishes with the connection.
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    if (sqlite3_open_v2(name.c_str(), &db->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        if (error) *error = "cannot open the state file " + name;
        // Leaving here destroys db, whose destructor closes the handle SQLite may have allocated
        // even though opening failed.
        return nullptr;
    }
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db->db_, 2000);
    // SQLite leaves foreign keys off by default for a new connection, so they are switched on each
    // time.
    db->script("PRAGMA foreign_keys = ON");
    return db;
}

Db::~Db() {
    sqlite3_close(db_);
}

bool Db::script(const char* sql) {
    std::lock_guard hold(mutex_);
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::vector<nlohmann::json> Db::rows(const char* sql, const Args& args) const {
    std::lock_guard hold(mutex_);
    std::vector<nlohmann::json> out;
    Statement s;
    if (!prepare(db_, sql, args, s)) return out;
    const int columns = sqlite3_column_count(s.st);
    while (sqlite3_step(s.st) == SQLITE_ROW) {
        nlohmann::json row = nlohmann::json::object();
        // Keyed by column name: of two columns with the same name the later one wins, so joins
        // need aliases.
        for (int c = 0; c < columns; ++c) row[sqlite3_column_name(s.st, c)] = columnValue(s.st, c);
        out.push_back(std::move(row));
    }
    return out;
}

// Fetches the whole result and keeps its first row, so a LIMIT 1 in the query saves work.
std::optional<nlohmann::json> Db::row(const char* sql, const Args& args) const {
    auto all = rows(sql, args);
    if (all.empty()) return std::nullopt;
    return std::move(all.front());
}

std::int64_t Db::number(const char* sql, const Args& args, std::int64_t fallback) const {
    std::lock_guard hold(mutex_);
    Statement s;
    // A NULL, such as MAX over no rows, also gives the fallback.
    if (!prepare(db_, sql, args, s) || sqlite3_step(s.st) != SQLITE_ROW ||
        sqlite3_column_type(s.st, 0) == SQLITE_NULL)
        return fallback;
    return sqlite3_column_int64(s.st, 0);
}

std::int64_t Db::run(const char* sql, const Args& args) {
    std::lock_guard hold(mutex_);
    Statement s;
    if (!prepare(db_, sql, args, s)) return 0;
    if (sqlite3_step(s.st) != SQLITE_DONE) return 0;
    // After an UPDATE or DELETE this is still the rowid of an earlier insert, so it does not tell
    // whether a row changed; changes() does.
    return sqlite3_last_insert_rowid(db_);
}

int Db::changes() const {
    std::lock_guard hold(mutex_);
    // Refers to the connection's latest change, so hold a Transaction or lock() from the run to
    // this call if other threads may write.
    return sqlite3_changes(db_);
}

std::optional<std::string> Db::blob(const char* sql, const Args& args) const {
    std::lock_guard hold(mutex_);
    Statement s;
    if (!prepare(db_, sql, args, s) || sqlite3_step(s.st) != SQLITE_ROW) return std::nullopt;
    const auto* data = static_cast<const char*>(sqlite3_column_blob(s.st, 0));
    return std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(s.st, 0)));
}

// hold_ is initialised before the body runs, so depth_ is touched under the lock.
Db::Transaction::Transaction(Db& db) : db_(db), hold_(db.mutex_) {
    if (db_.depth_++ == 0) db_.script("BEGIN");
}

Db::Transaction::~Transaction() {
    if (!done_ && --db_.depth_ == 0) db_.script("ROLLBACK");
}

void Db::Transaction::commit() {
    // A second call must not lower depth_ again; done_ also tells the destructor that the count is
    // settled.
    if (done_) return;
    done_ = true;
    if (--db_.depth_ == 0) db_.script("COMMIT");
}

std::int64_t toInt(const std::string& text, std::int64_t fallback) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number: "12a" and " 12" give the fallback, as does a value too
    // large for 64 bits.
    return ec == std::errc() && ptr == end && !text.empty() ? value : fallback;
}

std::int64_t intOf(const nlohmann::json& row, const char* key, std::int64_t fallback) {
    auto it = row.find(key);
    if (it == row.end()) return fallback;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    // A fraction is cut towards zero, so 3.9 gives 3.
    if (it->is_number()) return static_cast<std::int64_t>(it->get<double>());
    if (it->is_string()) return toInt(it->get<std::string>(), fallback);
    return fallback;
}

void appendListed(std::string& list, const std::string& item) {
    // Appended piece by piece: building ("," + item) first trips a false overlap warning of
    // GCC 12 in optimised builds.
    if (!list.empty()) list += ',';
    list += item;
}

std::string textOf(const nlohmann::json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    // Numbers come out in their JSON spelling, so the integer 12 gives "12".
    return it->dump();
}

}  // namespace fixture

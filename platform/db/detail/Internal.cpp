/*
 * Moves values between the variant and SQLite columns, records which rows each commit to a file
 * changed, and works out the difference between two row lists. A FileCoordinator numbers the
 * commits and keeps a ChangeLog for each, from which a handle asks for whatever came after the
 * version it last saw. Version, log and handle list are shared state: record and since expect the
 * caller to hold the mutex, while the delivery task takes it itself.
 */
#include "db/detail/Internal.h"

#include <algorithm>
#include <map>

#include "foundation/Dispatch.h"

namespace db::detail {

fnd::Error sqliteError(sqlite3* db, const std::string& what) {
    // Code and message both describe the connection's latest call, so this must run before any
    // other SQLite call on it.
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_ERROR;
    // An extended code keeps its primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
    // 517 & 0xff is 5, SQLITE_BUSY, which becomes Locked. The full 517 stays in userInfo.
    const int primary = code & 0xff;
    ErrorCode ours = ErrorCode::Sqlite;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) ours = ErrorCode::NotADatabase;
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_READONLY)
        ours = ErrorCode::Io;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) ours = ErrorCode::Locked;
    fnd::Error e = makeError(ours, what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
    e.userInfo = {{"sqliteCode", code}};
    return e;
}

void Statement::bind(int index, const Value& v) {
    bind(index, v, SQLITE_TRANSIENT);
}

void Statement::bindBorrowed(int index, const Value& v) {
    bind(index, v, SQLITE_STATIC);
}

// `lifetime` matters only for text and bytes; the other kinds are handed over by value. Parameter
// indices start at 1 in SQLite, while the column numbers of the readers start at 0.
void Statement::bind(int index, const Value& v, sqlite3_destructor_type lifetime) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                sqlite3_bind_null(stmt_, index);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                sqlite3_bind_int64(stmt_, index, x);
            } else if constexpr (std::is_same_v<T, double>) {
                sqlite3_bind_double(stmt_, index, x);
            } else if constexpr (std::is_same_v<T, bool>) {
                sqlite3_bind_int64(stmt_, index, x ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::string>) {
                sqlite3_bind_text(stmt_, index, x.data(), static_cast<int>(x.size()), lifetime);
            } else if constexpr (std::is_same_v<T, fnd::Date>) {
                sqlite3_bind_double(stmt_, index, x.timeIntervalSince1970());
            } else if constexpr (std::is_same_v<T, Bytes>) {
                sqlite3_bind_blob(stmt_, index, x.data(), static_cast<int>(x.size()), lifetime);
            }
        },
        v);
}

// Goes by what the cell stores, not by the schema, so kinds SQLite lacks don't come back as they
// went in: a bool written by bind returns as the integer 1 or 0, a Date as a double.
Value Statement::raw(int column) {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, column);
        case SQLITE_TEXT: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            // The text call has to come before the byte count, since it may convert the cell to
            // UTF-8 and the count then refers to that form. Using the count rather than the
            // terminator keeps zero bytes inside the text.
            return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
        }
        case SQLITE_BLOB: {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
            return p ? Bytes(p, p + n) : Bytes();
        }
        default:
            return std::monostate{};
    }
}

Value Statement::typed(int column, PropertyType type) {
    // Asked before any value is read, because a converting read leaves the reported type
    // undefined.
    const int kind = sqlite3_column_type(stmt_, column);
    switch (type) {
        case PropertyType::Int64:
            return static_cast<std::int64_t>(kind == SQLITE_NULL ? 0 : sqlite3_column_int64(stmt_, column));
        case PropertyType::Bool:
            return kind != SQLITE_NULL && sqlite3_column_int64(stmt_, column) != 0;
        case PropertyType::Double:
            return kind == SQLITE_NULL ? 0.0 : sqlite3_column_double(stmt_, column);
        case PropertyType::Float32:
            return static_cast<double>(
                static_cast<float>(kind == SQLITE_NULL ? 0.0 : sqlite3_column_double(stmt_, column)));
        case PropertyType::Date:
            return fnd::Date(kind == SQLITE_NULL ? 0.0 : sqlite3_column_double(stmt_, column));
        case PropertyType::String:
        case PropertyType::OptionalString: {
            if (kind == SQLITE_NULL) {
                return type == PropertyType::String ? Value(std::string()) : Value(std::monostate{});
            }
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
        }
        case PropertyType::Data: {
            const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
            // SQLite returns a null pointer for NULL and for a zero-length blob alike, so both
            // read as empty bytes.
            return p ? Bytes(p, p + n) : Bytes();
        }
        case PropertyType::Link:
            // An absent link reads as 0, not as std::monostate.
            return static_cast<std::int64_t>(kind == SQLITE_NULL ? 0 : sqlite3_column_int64(stmt_, column));
        case PropertyType::List:
            return std::monostate{};
    }
    return std::monostate{};
}

// Gives the same values as typed. The numeric cases need no NULL test because SQLite's own
// accessors answer 0 or 0.0 for NULL.
void Statement::readInto(int column, PropertyType type, Value& out) {
    switch (type) {
        case PropertyType::Int64:
        case PropertyType::Link:
            out = static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
            return;
        case PropertyType::Bool:
            out = sqlite3_column_int64(stmt_, column) != 0;
            return;
        case PropertyType::Double:
            out = sqlite3_column_double(stmt_, column);
            return;
        case PropertyType::Float32:
            out = static_cast<double>(static_cast<float>(sqlite3_column_double(stmt_, column)));
            return;
        case PropertyType::Date:
            out = fnd::Date(sqlite3_column_double(stmt_, column));
            return;
        case PropertyType::String:
        case PropertyType::OptionalString: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            // `out` may still hold an earlier row's value, so NULL has to overwrite it. A String
            // is cleared in place, which normally keeps its buffer for the next row.
            if (!p) {
                if (type == PropertyType::OptionalString) {
                    out = std::monostate{};
                } else if (auto* s = std::get_if<std::string>(&out)) {
                    s->clear();
                } else {
                    out = std::string();
                }
                return;
            }
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
            if (auto* s = std::get_if<std::string>(&out)) {
                s->assign(p, n);
            } else {
                out.emplace<std::string>(p, n);
            }
            return;
        }
        default:
            out = typed(column, type);
            return;
    }
}

// Only appends, so row lists may end up unsorted and with repeats; normalize has to run before
// rowChanged is asked.
void ChangeLog::merge(const ChangeLog& other) {
    everything = everything || other.everything;
    for (const auto& t : other.wholeTypes) wholeTypes.insert(t);
    for (const auto& [type, ids] : other.rows) {
        auto& mine = rows[type];
        mine.insert(mine.end(), ids.begin(), ids.end());
    }
}

// Rows noted as 7, 3, 7 become 3, 7. std::unique drops only neighbouring repeats, hence the sort
// first.
void ChangeLog::normalize() {
    for (auto& [type, ids] : rows) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
}

bool ChangeLog::rowChanged(const std::string& type, std::int64_t row) const {
    if (everything || wholeTypes.count(type)) return true;
    auto it = rows.find(type);
    // The binary search relies on the sorted order that normalize leaves.
    return it != rows.end() && std::binary_search(it->second.begin(), it->second.end(), row);
}

namespace {
// With versions rising by one for each record, a handle 1024 commits behind still gets exact rows;
// one 1025 behind is told that everything changed.
constexpr std::size_t kLogLimit = 1024;
}

// The path is compared as text, so two spellings of one file would get separate coordinators with
// separate versions and logs.
std::shared_ptr<FileCoordinator> FileCoordinator::forPath(const std::string& canonicalPath) {
    static std::mutex registryMutex;
    // Allocated once and never freed, so it also outlasts the destruction of static objects at
    // exit.
    static auto* registry = new std::map<std::string, std::shared_ptr<FileCoordinator>>();
    std::lock_guard lock(registryMutex);
    auto& slot = (*registry)[canonicalPath];
    if (!slot) slot = std::make_shared<FileCoordinator>();
    return slot;
}

ChangeLog FileCoordinator::since(std::uint64_t from, std::uint64_t skipOrigin, std::uint64_t& to) const {
    ChangeLog out;
    to = version;
    if (from >= version) return out;
    // Tells whether the commit right after `from` is still logged. With version 5 at the front,
    // from = 4 has missed nothing, but from = 3 needs the dropped commit 4.
    if (log.empty() || log.front().version > from + 1) {
        out.everything = true;  // fell behind the bounded log: treat everything as changed
        return out;
    }
    for (const auto& e : log) {
        if (e.version > from && e.origin != skipOrigin) out.merge(e.changes);
    }
    out.normalize();
    return out;
}

// The version goes up first, so the entry carries the number of the commit it describes, and a
// handle that read at the previous version will find it.
void FileCoordinator::record(std::uint64_t origin, ChangeLog changes) {
    ++version;
    changes.normalize();
    log.push_back(Entry{version, origin, std::move(changes)});
    while (log.size() > kLogLimit) log.pop_front();
}

void FileCoordinator::scheduleDelivery() {
    // Coordinators live for the whole process (forPath never drops one), so `this` stays valid.
    dispatch::main().async([this] {
        // Declared outside the locked block: these strong references keep each handle alive during
        // its delivery, and if one turns out to be the last, the Database is destroyed after the
        // mutex is released.
        std::vector<std::shared_ptr<Database>> handles;
        {
            std::lock_guard lock(mutex);
            for (auto it = mainHandles.begin(); it != mainHandles.end();) {
                if (auto h = it->lock()) {
                    handles.push_back(std::move(h));
                    ++it;
                } else {
                    it = mainHandles.erase(it);
                }
            }
        }
        // Runs without the mutex, which is not recursive, so that a handle can lock it during
        // delivery.
        for (auto& h : handles) h->deliverOnMain();
    });
}

// Copies the question but not the answer: the new state starts uncompiled, with no objects,
// observers or notified rows. An error in the query carries over.
std::shared_ptr<ResultsState> ResultsState::copyQuery() const {
    auto s = std::make_shared<ResultsState>();
    s->database = database;
    s->type = type;
    s->predicate = predicate;
    s->arguments = arguments;
    s->sort = sort;
    s->error = error;
    return s;
}

// Deletions are positions in `before`; insertions and modifications are positions in `after`. A
// moved row appears as a deletion plus an insertion. From 10, 20, 30 to 30, 10, 40, row 10 keeps
// its place, giving deletions 1, 2 and insertions 0, 2. Row ids should be unique within each list,
// since a repeated id is looked up at its first old position only.
CollectionChange diffRows(const std::vector<std::int64_t>& before, const std::vector<std::int64_t>& after,
                          const std::function<bool(std::int64_t)>& modified) {
    CollectionChange c;
    std::unordered_map<std::int64_t, std::size_t> oldIndex;
    oldIndex.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i) oldIndex.emplace(before[i], i);

    // Rows present in both keep their place when they lie on the longest run whose old order
    // is preserved; the others moved.
    std::vector<std::size_t> newPos, oldPos;
    for (std::size_t j = 0; j < after.size(); ++j) {
        auto it = oldIndex.find(after[j]);
        if (it != oldIndex.end()) {
            newPos.push_back(j);
            oldPos.push_back(it->second);
        }
    }
    // Longest increasing subsequence over the old positions: tails[n] is the smallest old position
    // that ends a run of n + 1 rows, and tailIdx[n] says which row that is. tails stays sorted,
    // which the binary search needs.
    std::vector<std::size_t> tails, tailIdx, prev(oldPos.size(), SIZE_MAX);
    for (std::size_t k = 0; k < oldPos.size(); ++k) {
        auto it = std::lower_bound(tails.begin(), tails.end(), oldPos[k]);
        const auto pos = static_cast<std::size_t>(it - tails.begin());
        if (it == tails.end()) {
            tails.push_back(oldPos[k]);
            tailIdx.push_back(k);
        } else {
            *it = oldPos[k];
            tailIdx[pos] = k;
        }
        // Stored now because later rows may replace the tailIdx entry; SIZE_MAX marks the start of
        // a run.
        prev[k] = pos > 0 ? tailIdx[pos - 1] : SIZE_MAX;
    }
    std::vector<bool> keptNew(after.size(), false), keptOld(before.size(), false);
    if (!tailIdx.empty()) {
        for (std::size_t k = tailIdx.back(); k != SIZE_MAX; k = prev[k]) {
            keptNew[newPos[k]] = true;
            keptOld[oldPos[k]] = true;
        }
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (!keptOld[i]) c.deletions.push_back(i);
    }
    for (std::size_t j = 0; j < after.size(); ++j) {
        if (!keptNew[j]) {
            // A moved row is never tested with `modified`, so a change to its content shows only
            // through the deletion and insertion.
            c.insertions.push_back(j);
        } else if (modified(after[j])) {
            c.modifications.push_back(j);
        }
    }
    return c;
}

}  // namespace db::detail

/*
 * Keeps the server's changeable data in memory and mirrors most of it to one SQLite table keyed by
 * kind and id. open() loads the saved rows over the given members; later lookups read memory,
 * except for photo bytes, which are fetched from the table. A change updates memory and writes or
 * deletes its row under the same lock. The public calls take mutex_, while nextId, store, erase
 * and mergeMember take no lock and count on the caller holding it, or on open() running before the
 * object is shared. Sent codes live in memory only and are gone after a restart.
 */
#include "FixtureState.h"

#include <openssl/rand.h>
#include <sqlite3.h>

namespace fixture {
namespace {

// Writes two digits a byte, high half first: 0xA7 becomes "a7", and 16 bytes give 32 characters.
std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> b(bytes);
    RAND_bytes(b.data(), static_cast<int>(b.size()));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : b) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

// The separator keeps neighbouring fields apart: without it, user 1 with type "2x" and user 12
// with type "x" would run together. setLike derives the row id from this text both to insert and
// to delete, so the two must build it alike.
std::string likeKey(std::int64_t user, const std::string& type, const std::string& item) {
    return std::to_string(user) + "\x1f" + type + "\x1f" + item;
}

}  // namespace

// Returns null on failure and fills error if one was given. The early returns need no cleanup of
// their own, since the destructor closes the handle, which SQLite usually provides even when
// opening fails. Members that are not an array count as an empty list.
std::unique_ptr<FixtureState> FixtureState::open(const std::filesystem::path& file, nlohmann::json members,
                                                 std::string* error) {
    std::unique_ptr<FixtureState> state(new FixtureState());
    state->members_ = members.is_array() ? std::move(members) : nlohmann::json::array();
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    if (sqlite3_open_v2(name.c_str(), &state->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        if (error) *error = "cannot open the state file " + name;
        return nullptr;
    }
    if (!state->exec("CREATE TABLE IF NOT EXISTS state(kind TEXT NOT NULL, id INTEGER NOT NULL, value TEXT, "
                     "data BLOB, PRIMARY KEY(kind, id))")) {
        if (error) *error = "cannot create the state table";
        return nullptr;
    }
    sqlite3_stmt* st = nullptr;
    // The data column is left out, so photo bytes are not loaded at start.
    sqlite3_prepare_v2(state->db_, "SELECT kind, id, value FROM state", -1, &st, nullptr);
    // If the statement cannot be prepared, st stays null, the loop is skipped and the state starts
    // from the given members alone.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::int64_t id = sqlite3_column_int64(st, 1);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        auto value = nlohmann::json::parse(text ? text : "null", nullptr, false);
        if (value.is_discarded()) continue;
        auto& counter = state->counters_[kind];
        // The counter ends at the highest saved id of its kind, photos included, so new ids go on
        // from there: after rows 9001 and 9005 the next is 9006.
        counter = std::max(counter, id);
        if (kind == "share")
            state->shares_[id] = value;
        else if (kind == "comment")
            state->comments_[id] = value;
        else if (kind == "token")
            state->tokens_[value.value("token", "")] = value.value("userId", std::int64_t{0});
        else if (kind == "member")
            state->mergeMember(value);
        else if (kind == "like")
            state->likes_.emplace(value.value("userId", std::int64_t{0}), value.value("type", ""),
                                  value.value("itemId", ""));
    }
    sqlite3_finalize(st);
    return state;
}

FixtureState::~FixtureState() {
    sqlite3_close(db_);
}

bool FixtureState::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Replaces any row with the same kind and id. Without a blob the fourth parameter stays unbound,
// which SQLite stores as NULL, so storing over a row that had data drops that data.
void FixtureState::store(const char* kind, std::int64_t id, const nlohmann::json& value,
                         const std::string* blob) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO state(kind, id, value, data) VALUES(?, ?, ?, ?)", -1,
                           &st, nullptr) != SQLITE_OK)
        return;
    const std::string text = value.dump();
    sqlite3_bind_text(st, 1, kind, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, id);
    sqlite3_bind_text(st, 3, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (blob) sqlite3_bind_blob(st, 4, blob->data(), static_cast<int>(blob->size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

void FixtureState::erase(const char* kind, std::int64_t id) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM state WHERE kind = ? AND id = ?", -1, &st, nullptr) != SQLITE_OK)
        return;
    sqlite3_bind_text(st, 1, kind, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, id);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

// Each kind counts on its own, so a share and a comment may both be 9001, the first id given. An
// updated sample member can leave a saved counter at, say, 3; the floor lifts it to 9000 before
// the increment.
std::int64_t FixtureState::nextId(const char* kind) {
    auto& c = counters_[kind];
    // Server ids start well above the fixtures' own so that the two never meet.
    if (c < 9000) c = 9000;
    return ++c;
}

std::optional<nlohmann::json> FixtureState::memberByMobile(const std::string& mobile) const {
    std::lock_guard lock(mutex_);
    // A member without a mobile compares as an empty text, so looking up an empty number can find
    // one.
    for (const auto& m : members_)
        if (m.value("Mobile", "") == mobile) return m;
    return std::nullopt;
}

std::optional<nlohmann::json> FixtureState::member(std::int64_t userId) const {
    std::lock_guard lock(mutex_);
    for (const auto& m : members_)
        if (m.value("UserId", std::int64_t{0}) == userId) return m;
    return std::nullopt;
}

// A saved member replaces the whole entry with the same UserId, not just the fields that differ;
// an unknown id is appended.
void FixtureState::mergeMember(const nlohmann::json& member) {
    const auto id = member.value("UserId", std::int64_t{0});
    for (auto& m : members_) {
        if (m.value("UserId", std::int64_t{0}) == id) {
            m = member;
            return;
        }
    }
    members_.push_back(member);
}

std::int64_t FixtureState::addMember(nlohmann::json member) {
    std::lock_guard lock(mutex_);
    const std::int64_t id = nextId("member");
    // Overwrites any UserId the caller put in, so that the record and its row share one id.
    member["UserId"] = id;
    members_.push_back(member);
    store("member", id, member);
    return id;
}

// The change runs on the stored member itself while mutex_ is held, so it should be short and
// should not call back into this object. Returns false, without calling it, when the member is
// unknown.
bool FixtureState::updateMember(std::int64_t userId, const std::function<void(nlohmann::json&)>& change) {
    std::lock_guard lock(mutex_);
    for (auto& m : members_) {
        if (m.value("UserId", std::int64_t{0}) != userId) continue;
        change(m);
        // Puts the id back in case the change altered or removed it, since lookups and the row
        // both depend on it.
        m["UserId"] = userId;
        store("member", userId, m);
        return true;
    }
    return false;
}

void FixtureState::setSentCode(const std::string& mobile, const std::string& code) {
    std::lock_guard lock(mutex_);
    // A newer code replaces the one sent before to the same number.
    sentCodes_[mobile] = code;
}

std::optional<std::string> FixtureState::sentCode(const std::string& mobile) const {
    std::lock_guard lock(mutex_);
    auto it = sentCodes_.find(mobile);
    if (it == sentCodes_.end()) return std::nullopt;
    return it->second;
}

void FixtureState::clearSentCode(const std::string& mobile) {
    std::lock_guard lock(mutex_);
    sentCodes_.erase(mobile);
}

// Adds a token without ending earlier ones, so a member can be signed in several times at once.
std::string FixtureState::issueToken(std::int64_t userId) {
    std::lock_guard lock(mutex_);
    std::string token = randomHex(16);
    tokens_[token] = userId;
    store("token", nextId("token"), {{"token", token}, {"userId", userId}});
    return token;
}

std::optional<std::int64_t> FixtureState::userForToken(const std::string& token) const {
    std::lock_guard lock(mutex_);
    auto it = tokens_.find(token);
    if (it == tokens_.end()) return std::nullopt;
    return it->second;
}

void FixtureState::revokeToken(const std::string& token) {
    std::lock_guard lock(mutex_);
    tokens_.erase(token);
    sqlite3_stmt* st = nullptr;
    // tokens_ does not hold the row id, so the row is found by the token inside its JSON. An
    // unknown token changes nothing.
    if (sqlite3_prepare_v2(db_,
                           "DELETE FROM state WHERE kind = 'token' AND json_extract(value, '$.token') = ?",
                           -1, &st, nullptr) != SQLITE_OK)
        return;
    sqlite3_bind_text(st, 1, token.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
}

std::int64_t FixtureState::addShare(nlohmann::json share) {
    std::lock_guard lock(mutex_);
    const std::int64_t id = nextId("share");
    share["ShareId"] = id;
    shares_[id] = share;
    store("share", id, share);
    return id;
}

std::vector<nlohmann::json> FixtureState::shares() const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> out;
    // Ids only grow, so walking the map backwards gives the newest share first.
    for (auto it = shares_.rbegin(); it != shares_.rend(); ++it) out.push_back(it->second);
    return out;
}

std::int64_t FixtureState::addPhoto(std::int64_t userId, std::string bytes) {
    std::lock_guard lock(mutex_);
    const std::int64_t id = nextId("photo");
    store("photo", id, {{"userId", userId}, {"size", bytes.size()}}, &bytes);
    return id;
}

std::optional<std::string> FixtureState::photo(std::int64_t id) const {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT data FROM state WHERE kind = 'photo' AND id = ?", -1, &st, nullptr) !=
        SQLITE_OK)
        return std::nullopt;
    sqlite3_bind_int64(st, 1, id);
    std::optional<std::string> out;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(st, 0));
        // SQLite returns a null pointer for a zero-length blob, so an empty photo comes back as an
        // empty text, while an unknown id gives no value.
        out = std::string(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

// Returns the item's like count after the change. Repeating a like or an unlike writes nothing, as
// the set reports whether it really changed: liking twice still counts once.
int FixtureState::setLike(std::int64_t userId, const std::string& type, const std::string& itemId,
                          bool liked) {
    std::lock_guard lock(mutex_);
    const auto key = std::make_tuple(userId, type, itemId);
    // The shift clears the top bit of the hash, which keeps the signed row id from going negative.
    const std::int64_t rowId =
        static_cast<std::int64_t>(std::hash<std::string>{}(likeKey(userId, type, itemId)) >> 1);
    if (liked && likes_.insert(key).second) {
        store("like", rowId, {{"userId", userId}, {"type", type}, {"itemId", itemId}});
    } else if (!liked && likes_.erase(key) > 0) {
        erase("like", rowId);
    }
    int count = 0;
    // The count covers all users, so type and item are compared but the user is not.
    for (const auto& [u, t, i] : likes_)
        if (t == type && i == itemId) ++count;
    return count;
}

std::int64_t FixtureState::addComment(nlohmann::json comment) {
    std::lock_guard lock(mutex_);
    const std::int64_t id = nextId("comment");
    comment["CommentId"] = id;
    comments_[id] = comment;
    store("comment", id, comment);
    return id;
}

// Only the comment's own author can remove it; an unknown id and another member's comment both
// give false and leave everything as it was.
bool FixtureState::removeComment(std::int64_t commentId, std::int64_t userId) {
    std::lock_guard lock(mutex_);
    auto it = comments_.find(commentId);
    if (it == comments_.end() || it->second.value("UserId", std::int64_t{0}) != userId) return false;
    comments_.erase(it);
    erase("comment", commentId);
    return true;
}

// Type and ItemId must be stored as texts: value() with a text default throws when the field holds
// a number. A comment that lacks a field compares as empty.
std::vector<nlohmann::json> FixtureState::comments(const std::string& type, const std::string& itemId) const {
    std::lock_guard lock(mutex_);
    std::vector<nlohmann::json> out;
    for (const auto& [id, c] : comments_)
        if (c.value("Type", "") == type && c.value("ItemId", "") == itemId) out.push_back(c);
    return out;
}

}  // namespace fixture

// The server's changing state: members (the fixtures' and those who signed up)
// and their tokens, sent verification codes, posted records, uploaded photos,
// likes and comments. Kept in memory and in a small SQLite
// file (values bound, never spliced into SQL). Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace fixture {

class FixtureState {
public:
    // `members`: the fixtures' members.json (an array of members).
    static std::unique_ptr<FixtureState> open(const std::filesystem::path& file, nlohmann::json members,
                                              std::string* error);
    ~FixtureState();

    std::optional<nlohmann::json> memberByMobile(const std::string& mobile) const;
    std::optional<nlohmann::json> member(std::int64_t userId) const;
    // A member who signed up on this server (assigns "UserId"); kept across restarts.
    std::int64_t addMember(nlohmann::json member);
    // Changes a member's record in place; false when there is no such member.
    bool updateMember(std::int64_t userId, const std::function<void(nlohmann::json&)>& change);

    // The verification code last sent to a phone number, until it is used.
    void setSentCode(const std::string& mobile, const std::string& code);
    std::optional<std::string> sentCode(const std::string& mobile) const;
    void clearSentCode(const std::string& mobile);

    std::string issueToken(std::int64_t userId);
    std::optional<std::int64_t> userForToken(const std::string& token) const;
    void revokeToken(const std::string& token);

    std::int64_t addShare(nlohmann::json share);  // assigns "ShareId"
    std::vector<nlohmann::json> shares() const;   // newest first

    std::int64_t addPhoto(std::int64_t userId, std::string bytes);
    std::optional<std::string> photo(std::int64_t id) const;

    // Returns the item's like count afterwards.
    int setLike(std::int64_t userId, const std::string& type, const std::string& itemId, bool liked);
    std::int64_t addComment(nlohmann::json comment);  // assigns "CommentId"
    bool removeComment(std::int64_t commentId, std::int64_t userId);
    std::vector<nlohmann::json> comments(const std::string& type, const std::string& itemId) const;

private:
    FixtureState() = default;
    bool exec(const char* sql);
    // A stored member replaces the fixture member with the same id.
    void mergeMember(const nlohmann::json& member);
    void store(const char* kind, std::int64_t id, const nlohmann::json& value,
               const std::string* blob = nullptr);
    void erase(const char* kind, std::int64_t id);
    std::int64_t nextId(const char* kind);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    nlohmann::json members_;
    std::map<std::string, std::int64_t> tokens_;
    std::map<std::int64_t, nlohmann::json> shares_;
    std::map<std::int64_t, nlohmann::json> comments_;
    std::set<std::tuple<std::int64_t, std::string, std::string>> likes_;
    std::map<std::string, std::int64_t> counters_;
    std::map<std::string, std::string> sentCodes_;
};

}  // namespace fixture

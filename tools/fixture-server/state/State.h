// The server's state: the sample family and everything written since, in SQLite
// tables (state/Schema.cpp). Reads are queries through `db()`; every change to a
// table goes through the one method below that owns it, so what a write touches
// is written down once. Thread-safe (the handle's lock; changes of several rows
// run in one transaction).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/Db.h"

namespace fixture {

struct NewRecord {
    std::int64_t authorId = 0;
    std::string content;
    int type = 1;
    bool familyCircle = true;
    std::vector<std::int64_t> children;
    std::vector<std::int64_t> photoIds;
    std::vector<std::int64_t> tagIds;
    std::string place;
    double lat = 0, lng = 0;
    std::int64_t recordTime = 0;
    std::string height, weight;           // a height-and-weight record's measurement, "88.5" and "12.3"
    std::string date;                     // the measuring day, "yyyy-MM-dd" (the record time when not one)
    nlohmann::json postedForm = nullptr;  // the request's fields as sent
};

class State {
public:
    // Opens (and on first use creates and fills) the state. `now` dates the sample
    // family; `fixtureMembers` (a fixtures folder's members.json) adds or replaces members.
    static std::unique_ptr<State> open(const std::filesystem::path& file, std::int64_t now,
                                       const nlohmann::json& fixtureMembers, std::string* error);

    Db& db() { return *db_; }
    const Db& db() const { return *db_; }

    // Back to the sample family as of `now`; sign-ins are kept.
    void reset(std::int64_t now);

    // members
    std::optional<nlohmann::json> member(std::int64_t id) const;
    std::optional<nlohmann::json> memberByMobile(const std::string& mobile) const;
    // A sign-up: no nickname, no password; `code`, when not empty, is the member's standing
    // sign-in code from then on.
    std::int64_t addMember(const std::string& mobile, const std::string& code = {});
    void setMemberField(std::int64_t id, const std::string& column, const Arg& value);

    // tokens and sent codes
    std::string issueToken(std::int64_t memberId);
    std::optional<std::int64_t> memberForToken(const std::string& token) const;
    void revokeToken(const std::string& token);
    void setSentCode(const std::string& mobile, const std::string& code);
    std::optional<std::string> sentCode(const std::string& mobile) const;
    void clearSentCode(const std::string& mobile);

    // photos
    std::int64_t addPhoto(std::int64_t memberId, const std::string& bytes);
    std::optional<std::string> photo(std::int64_t id) const;

    // children and who relates to them
    std::int64_t addChild(std::int64_t creatorId, const std::string& name, const std::string& gender,
                          const std::string& birthday, const std::string& avatar, int userType);
    bool removeChild(std::int64_t childId, std::int64_t memberId);
    void setChildField(std::int64_t childId, const std::string& column, const Arg& value);
    void setChildMemberField(std::int64_t childId, std::int64_t memberId, const std::string& column,
                             const Arg& value);
    // Flips one of care/top/no_push; care and top exclude each other. "top" holds the pin's
    // number among the member's pins (0: not pinned), the latest pin the highest.
    void flipChildFlag(std::int64_t childId, std::int64_t memberId, const std::string& flag);
    void addHappiness(std::int64_t childId, const std::string& day, int amount);

    // relatives
    void setFriendField(std::int64_t memberId, std::int64_t friendId, const std::string& column,
                        const std::string& value);
    void removeFriend(std::int64_t memberId, std::int64_t friendId);
    std::int64_t addCustomRelation(std::int64_t memberId, const std::string& name);
    // An invitation of a number; the member who has the number (now, or once it signs up) is
    // reminded of it.
    std::int64_t addInvitation(std::int64_t fromId, const std::string& mobile, const std::string& relation,
                               const std::string& name, const std::string& nick, std::int64_t now);
    // The invitee takes the inviter's pending invitation: both become relatives of each
    // other's children. False when there is none.
    bool acceptInvitation(std::int64_t inviterId, std::int64_t inviteeId, const std::string& relation,
                          const std::string& nick);
    void replaceContacts(std::int64_t ownerId,
                         const std::vector<std::pair<std::string, std::string>>& contacts);

    // records, likes, comments, tags. A height-and-weight record (type 2) is also each of its
    // children's measurement of its day.
    std::int64_t addRecord(const NewRecord& record, std::int64_t now);
    bool editRecord(std::int64_t recordId, std::int64_t memberId, const std::string& content,
                    const std::vector<std::int64_t>& photoIds);
    bool removeRecord(std::int64_t recordId, std::int64_t memberId);
    int setLike(std::int64_t memberId, const std::string& type, const std::string& itemId, bool liked,
                std::int64_t now);
    std::int64_t addComment(std::int64_t memberId, const std::string& type, const std::string& itemId,
                            std::int64_t replyTo, const std::string& content, std::int64_t now);
    bool removeComment(std::int64_t commentId, std::int64_t memberId);
    std::int64_t addTag(const std::string& name);

    // notices, reminders, preferences, stories, feedback
    void clearNotices(std::int64_t memberId, int kind, std::int64_t childId);
    // What the member fetched of the lists is read from then on; every count of unread ones
    // follows.
    void markNoticesRead(std::int64_t memberId, const std::vector<std::int64_t>& noticeIds);
    void markRemindersRead(std::int64_t memberId, const std::vector<std::int64_t>& reminderIds);
    // The member has seen the family feed up to its newest record: records posted by others
    // after it are the feed's new ones.
    void markFamilyFeedSeen(std::int64_t memberId, std::int64_t seenAt, std::int64_t recordId);
    void setNoticePreference(std::int64_t memberId, std::int64_t kindId, bool enabled);
    void clearDiscoverDot(std::int64_t memberId, std::int64_t moduleId);
    void countStoryPlay(std::int64_t storyId);
    std::int64_t addStoryLikes(std::int64_t storyId, int taps);
    void addAdvice(std::int64_t memberId, const std::string& text, std::int64_t now);

private:
    explicit State(std::unique_ptr<Db> db) : db_(std::move(db)) {}
    bool createSchema();
    void seedSampleFamily(std::int64_t now);
    void remindOfInvitations(const std::string& mobile);
    void addFixtureMembers(const nlohmann::json& members);
    std::unique_ptr<Db> db_;
    nlohmann::json fixtureMembers_;
};

// Records up to this id are the sample family's (its blocks pick ids below it); later ones were
// posted.
inline constexpr std::int64_t kLastSampleRecord = 8999;

// A Unix time (UTC) in a strftime format.
std::string utcText(std::int64_t unixSeconds, const char* format);
// "yyyy-MM-dd" of a Unix time (UTC).
std::string dayOf(std::int64_t unixSeconds);

}  // namespace fixture

// Finding the server's copy of a record whose post went out without an answer. The post may
// have been stored before its answer was lost (the answer cut off, the app stopped between
// sending and answer), so before the record is sent again the member's newest records are read
// through the feed routes the screens use: the record's first child's feed, or the family feed
// for a record without children. A copy is a record of the member with the same picture ids or,
// for a record without uploaded pictures, the same text, children and record time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "json/Json.h"

class Share;

struct PostedCopyKey {
    std::vector<std::int64_t> photoIds;  // the record's uploaded pictures (ids above 0), sorted
    std::string title;
    std::vector<std::string> babyIds;  // sorted
    double timestamp = 0;
    std::optional<std::int64_t> userId;  // the signed-in member, when known

    // Read on the thread of the handle that holds `share`.
    [[nodiscard]] static PostedCopyKey of(const Share& share, std::optional<std::int64_t> userId);
};

// Whether a feed entry ({"Share": {...}, ...}) is the server's copy of the keyed record.
[[nodiscard]] bool isPostedCopy(const json::Value& entry, const PostedCopyKey& key);

namespace PostedCopyLookup {

// The feed is read newest first, by record time, in pages of kPageSize, back to the keyed
// record's own time. kMaxPages only bounds a feed that never gets there (a server that ignores
// the offset): a family that posts a thousand records between a lost answer and the next pass
// is not a case to plan for, and the record is then posted again rather than held back.
inline constexpr int kMaxPages = 50;
inline constexpr int kPageSize = 20;

struct Outcome {
    enum class Kind { Found, NotFound, Failed };
    Kind kind = Kind::NotFound;
    json::Value share;  // Found: the copy's "Share" object
};

// Reads the feed pages until the copy is found, a page ends the feed, a page reaches records
// older than the keyed one, or kMaxPages were read. An entry whose "ShareId" is no positive
// integer is never the copy. `done` runs once, on the main queue.
// Any thread.
void find(PostedCopyKey key, std::function<void(Outcome)> done);

}  // namespace PostedCopyLookup

// One like of a record: who liked it. Kept in the `like` list of a feed entry, which it names
// as `owner`. `status` is -1 for a like from the server and 2 for the member's own; `type` is
// always 1. Used on the thread of the handle that read it; unstored likes on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Reusable/FeedChild.h"
#include "db/Object.h"
#include "json/Json.h"

class Like : public FeedChild {
public:
    static constexpr const char* kLikeUserNickKey = "UserNick";
    static constexpr const char* kLikeUserAvatarKey = "UserAvatar";
    static constexpr const char* kLikeUserIdKey = "UserId";

    static const db::ObjectSchema& schema();
    static std::optional<std::string> primaryKey() { return "iden"; }
    static const std::vector<std::string>& ignoredProperties() { return schema().ignoredProperties(); }

    Like();

    std::string userNick() const { return string("userNick"); }
    void setUserNick(std::string v) { set("userNick", std::move(v)); }
    std::string userAvatar() const { return string("userAvatar"); }
    void setUserAvatar(std::string v) { set("userAvatar", std::move(v)); }
    std::int64_t userId() const { return int64("userId"); }
    void setUserId(std::int64_t v) { set("userId", v); }
    std::int64_t type() const { return int64("type"); }
    void setType(std::int64_t v) { set("type", v); }

    // Never fails; touches only the three keyed fields.
    void fill(const json::Value& json);
    [[nodiscard]] json::Value dictionaryRepresentation() const;
};

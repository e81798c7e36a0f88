// One comment, or reply to a comment, on a feed entry, which it names as `owner`. `status` is -1
// as made and 0 for a comment built after the server accepted it. Used on the thread of the
// handle that read it; unstored comments on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Reusable/FeedChild.h"
#include "db/Object.h"
#include "json/Json.h"

class Comment : public FeedChild {
public:
    static constexpr const char* kCommentUserNickKey = "UserNick";
    static constexpr const char* kCommentReplyAvatarKey = "ReplyAvatar";
    static constexpr const char* kCommentReplyUserIdKey = "ReplyUserId";
    static constexpr const char* kCommentCommentIdKey = "CommentId";
    static constexpr const char* kCommentUserIdKey = "UserId";
    static constexpr const char* kCommentContentKey = "Content";
    static constexpr const char* kCommentReplyUserNickKey = "ReplyUserNick";
    static constexpr const char* kCommentUserAvatarKey = "UserAvatar";
    static constexpr const char* kCommentTimeKey = "Time";

    static const db::ObjectSchema& schema();
    static std::optional<std::string> primaryKey() { return "iden"; }
    static const std::vector<std::string>& ignoredProperties() { return schema().ignoredProperties(); }

    Comment();

    std::string userNick() const { return string("userNick"); }
    void setUserNick(std::string v) { set("userNick", std::move(v)); }
    std::string replyAvatar() const { return string("replyAvatar"); }
    void setReplyAvatar(std::string v) { set("replyAvatar", std::move(v)); }
    std::int64_t replyUserId() const { return int64("replyUserId"); }
    void setReplyUserId(std::int64_t v) { set("replyUserId", v); }
    std::int64_t commentId() const { return int64("commentId"); }
    void setCommentId(std::int64_t v) { set("commentId", v); }
    std::int64_t userId() const { return int64("userId"); }
    void setUserId(std::int64_t v) { set("userId", v); }
    std::string content() const { return string("content"); }
    void setContent(std::string v) { set("content", std::move(v)); }
    std::string replyUserNick() const { return string("replyUserNick"); }
    void setReplyUserNick(std::string v) { set("replyUserNick", std::move(v)); }
    std::string userAvatar() const { return string("userAvatar"); }
    void setUserAvatar(std::string v) { set("userAvatar", std::move(v)); }
    std::string time() const { return string("time"); }
    void setTime(std::string v) { set("time", std::move(v)); }

    // Never fails; writes all nine keyed fields, nothing else.
    void fill(const json::Value& json);
    [[nodiscard]] json::Value dictionaryRepresentation() const;
};

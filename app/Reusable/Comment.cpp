/*
 * Defines how a comment is stored and converts it to and from JSON. The constructor hands the
 * schema to the base class, fill copies nine JSON values into the stored fields, and
 * dictionaryRepresentation puts the same nine back under the same keys. The two conversions share
 * the key constants, so a field added to one needs adding to the other to survive a round trip.
 */
#include "Reusable/Comment.h"

const db::ObjectSchema& Comment::schema() {
    // Built once, on the first call. The names given here must match the strings that the getters
    // and setters pass.
    static const auto s =
        db::ObjectSchema::of<Comment>("Comment")
            .string("userNick")
            .string("replyAvatar")
            .int64("replyUserId")
            .int64("commentId")
            .int64("userId")
            .string("content")
            .string("replyUserNick")
            .string("userAvatar")
            .string("time")
            .int64("status", -1)
            .owner("owner", "Feed")
            .date("createdAt")
            .string("iden")
            .primaryKey("iden")
            .ignore({"kCommentUserNickKey", "kCommentReplyAvatarKey", "kCommentReplyUserIdKey",
                     "kCommentCommentIdKey", "kCommentUserIdKey", "kCommentContentKey",
                     "kCommentReplyUserNickKey", "kCommentTimeKey", "kCommentUserAvatarKey"})
            .build();
    return s;
}

Comment::Comment() : FeedChild(schema()) {}

// Every setter runs whatever the JSON holds, so a missing key overwrites the earlier value instead
// of keeping it.
void Comment::fill(const json::Value& json) {
    setUserNick(json::getString(json, kCommentUserNickKey));
    setReplyAvatar(json::getString(json, kCommentReplyAvatarKey));
    setReplyUserId(json::getInt64(json, kCommentReplyUserIdKey));
    setCommentId(json::getInt64(json, kCommentCommentIdKey));
    setUserId(json::getInt64(json, kCommentUserIdKey));
    setContent(json::getString(json, kCommentContentKey));
    setReplyUserNick(json::getString(json, kCommentReplyUserNickKey));
    setUserAvatar(json::getString(json, kCommentUserAvatarKey));
    setTime(json::getString(json, kCommentTimeKey));
}

// Leaves out status, owner, createdAt and iden, so this value alone cannot restore a stored
// record.
json::Value Comment::dictionaryRepresentation() const {
    return json::Value{{kCommentUserNickKey, userNick()},
                       {kCommentReplyAvatarKey, replyAvatar()},
                       {kCommentReplyUserIdKey, replyUserId()},
                       {kCommentCommentIdKey, commentId()},
                       {kCommentContentKey, content()},
                       {kCommentUserIdKey, userId()},
                       {kCommentReplyUserNickKey, replyUserNick()},
                       {kCommentUserAvatarKey, userAvatar()},
                       {kCommentTimeKey, time()}};
}

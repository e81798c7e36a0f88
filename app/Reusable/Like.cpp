/*
 * Declares how a like is stored and copies its three user fields from and to JSON. Nothing else
 * makes the round trip: a like rebuilt from its dictionary gets a new iden and creation time, no
 * owner, and the defaults -1 for status and 1 for type.
 */
#include "Reusable/Like.h"

const db::ObjectSchema& Like::schema() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const auto s = db::ObjectSchema::of<Like>("Like")
                              .string("userNick")
                              .string("userAvatar")
                              .int64("userId")
                              .int64("status", -1)
                              .int64("type", 1)
                              .owner("owner", "Feed")
                              .date("createdAt")
                              .string("iden")
                              .primaryKey("iden")
                              .ignore({"kLikeUserNickKey", "kLikeUserAvatarKey", "kLikeUserIdKey"})
                              .build();
    return s;
}

Like::Like() : FeedChild(schema()) {}

void Like::fill(const json::Value& json) {
    setUserNick(json::getString(json, kLikeUserNickKey));
    setUserAvatar(json::getString(json, kLikeUserAvatarKey));
    setUserId(json::getInt64(json, kLikeUserIdKey));
}

json::Value Like::dictionaryRepresentation() const {
    return json::Value{
        {kLikeUserNickKey, userNick()}, {kLikeUserAvatarKey, userAvatar()}, {kLikeUserIdKey, userId()}};
}

/*
 * Turns the member and its credential pair into dictionaries and keyed archives, and back. The
 * archive readers first check the class mark that the encoders write, so a plain dictionary is
 * refused where an archive is expected. A member's archive nests a marked archive of the pair,
 * while its dictionary nests an unmarked one.
 */
#include "Reusable/User.h"

namespace {

constexpr const char* kClassKey = "$class";

// An object without the mark gives an absent text, which equals no class name, so it is refused
// too.
bool isArchiveOf(const KeyedArchive& archive, const char* className) {
    return archive.is_object() && json::optString(archive, kClassKey) == className;
}

}  // namespace

Hx Hx::initWithJson(const json::Value& value) {
    Hx hx;
    hx.user = json::optString(value, hx.kHxUserKey);
    hx.pwd = json::optString(value, hx.kHxPwdKey);
    return hx;
}

std::optional<Hx> Hx::initWithCoder(const KeyedArchive& archive) {
    if (!isArchiveOf(archive, "Hx")) return std::nullopt;
    return initWithJson(archive);
}

json::Value Hx::dictionaryRepresentation() const {
    json::Value d = json::Value::object();
    if (user) d[kHxUserKey] = *user;
    if (pwd) d[kHxPwdKey] = *pwd;
    return d;
}

// The archive is the dictionary plus the mark, so initWithCoder can hand the whole of it to the
// JSON reader, which does not look at the extra key.
KeyedArchive Hx::encodeWithCoder() const {
    KeyedArchive a = dictionaryRepresentation();
    a[kClassKey] = "Hx";
    return a;
}

User User::initWithJson(const json::Value& value) {
    User u;
    u.userId = json::optInt64(value, u.kUserUserIdKey);
    u.userNick = json::optString(value, u.kUserUserNickKey);
    u.auth = json::optString(value, u.kUserAuthKey);
    // An answer without the pair still yields an Hx with both fields absent, so hx is set in every
    // case here.
    const json::Value* hx = json::member(value, u.kUserHxKey);
    u.hx = Hx::initWithJson(hx ? *hx : json::Value());
    // "UserHasBaby" is read from JSON like the other fields when the server sends it;
    // nothing else in the application sets it.
    u.userHasBaby = json::optBool(value, u.kUserHasBabyKey);
    return u;
}

std::optional<User> User::initWithCoder(const KeyedArchive& archive) {
    if (!isArchiveOf(archive, "User")) return std::nullopt;
    User u;
    u.userId = json::optInt64(archive, u.kUserUserIdKey);
    u.userNick = json::optString(archive, u.kUserUserNickKey);
    u.auth = json::optString(archive, u.kUserAuthKey);
    // Unlike the JSON reader, this leaves hx absent when the pair is missing or unmarked; the
    // other fields are still read.
    if (const json::Value* hx = json::member(archive, u.kUserHxKey)) u.hx = Hx::initWithCoder(*hx);
    u.userHasBaby = json::optBool(archive, u.kUserHasBabyKey);
    return u;
}

json::Value User::dictionaryRepresentation() const {
    json::Value d = json::Value::object();
    if (userId) d[kUserUserIdKey] = *userId;
    if (userNick) d[kUserUserNickKey] = *userNick;
    if (auth) d[kUserAuthKey] = *auth;
    if (hx) d[kUserHxKey] = hx->dictionaryRepresentation();
    return d;
}

KeyedArchive User::encodeWithCoder() const {
    KeyedArchive a = json::Value::object();
    a[kClassKey] = "User";
    if (userId) a[kUserUserIdKey] = *userId;
    if (userNick) a[kUserUserNickKey] = *userNick;
    if (auth) a[kUserAuthKey] = *auth;
    if (hx) a[kUserHxKey] = hx->encodeWithCoder();
    // Only the archive carries this field; dictionaryRepresentation leaves it out.
    if (userHasBaby) a[kUserHasBabyKey] = *userHasBaby;
    return a;
}

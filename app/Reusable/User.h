// The signed-in member as a sign-in answer describes it, and its credential pair
// `Hx`. Built from JSON or from a keyed archive; neither ever fails: missing keys,
// nulls and values of the wrong kind leave a field absent. `auth` and `Hx::pwd` are
// secrets: never logged, stored only in the secure store (AppSession).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/Json.h"

// A keyed archive: a JSON object whose "$class" names the archived type, each field
// under its key (an absent field has no entry).
using KeyedArchive = json::Value;

class Hx {
public:
    static constexpr const char* kHxUserKey = "User";
    static constexpr const char* kHxPwdKey = "Pwd";

    std::optional<std::string> user;
    std::optional<std::string> pwd;

    static Hx initWithJson(const json::Value& value);
    static Hx initWithObject(const json::Value& object) { return initWithJson(object); }
    // None when the archive is not an archived Hx.
    static std::optional<Hx> initWithCoder(const KeyedArchive& archive);

    [[nodiscard]] json::Value dictionaryRepresentation() const;
    [[nodiscard]] KeyedArchive encodeWithCoder() const;

private:
    Hx() = default;
};

class User {
public:
    static constexpr const char* kUserUserIdKey = "UserId";
    static constexpr const char* kUserUserNickKey = "UserNick";
    static constexpr const char* kUserAuthKey = "Auth";
    static constexpr const char* kUserHxKey = "Hx";
    static constexpr const char* kUserHasBabyKey = "UserHasBaby";

    std::optional<std::int64_t> userId;
    std::optional<std::string> userNick;
    std::optional<std::string> auth;  // the session token
    std::optional<Hx> hx;
    std::optional<bool> userHasBaby;

    static User initWithJson(const json::Value& value);
    static User initWithObject(const json::Value& object) { return initWithJson(object); }
    // None when the archive is not an archived User (a field of the wrong kind only
    // leaves that field absent).
    static std::optional<User> initWithCoder(const KeyedArchive& archive);

    [[nodiscard]] json::Value dictionaryRepresentation() const;
    [[nodiscard]] KeyedArchive encodeWithCoder() const;

private:
    User() = default;
};

// A feed entry: one record with the likes and comments the family sees under it. Entries built
// from feed answers live in memory; a composer stores an entry to carry a new record into the
// database. Deleting an entry deletes neither its record nor its likes and comments. Used on the
// thread of the handle that read it; unstored entries on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/Object.h"
#include "json/Json.h"

class Share;
class Like;
class Comment;

class Feed : public db::Object {
public:
    static constexpr const char* kFeedShareKey = "Share";
    static constexpr const char* kFeedLikeKey = "Like";
    static constexpr const char* kFeedCommentKey = "Comment";

    static const db::ObjectSchema& schema();
    static std::optional<std::string> primaryKey() { return "iden"; }
    static const std::vector<std::string>& ignoredProperties() { return schema().ignoredProperties(); }

    Feed();

    std::shared_ptr<Share> share() const;
    void setShare(const std::shared_ptr<Share>& share);
    std::string iden() const { return string("iden"); }
    void setIden(std::string v) { set("iden", std::move(v)); }
    db::List& like() { return list("like"); }
    const db::List& like() const { return list("like"); }
    db::List& comment() { return list("comment"); }
    const db::List& comment() const { return list("comment"); }

    // Always leaves a record in `share` (a new one, filled from "Share"); appends likes and
    // comments with `owner` set. Never fails. Call on an entry held by a shared_ptr.
    void fill(const json::Value& json);
    [[nodiscard]] json::Value dictionaryRepresentation() const;
};

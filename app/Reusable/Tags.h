// One tag of a record: the server's tag id and its text. Belongs to exactly one record (its
// `owner`, which also holds it in its `tags` list); no primary key. Used on the thread of the
// handle that read it; unstored tags on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/Object.h"
#include "json/Json.h"

class Share;

class Tags : public db::Object {
public:
    static constexpr const char* kTagsTagIdKey = "TagId";
    static constexpr const char* kTagsTagNameKey = "TagName";

    static const db::ObjectSchema& schema();
    // No primary key: tags are told apart by their record and their place in its list.
    static std::optional<std::string> primaryKey() { return std::nullopt; }
    static const std::vector<std::string>& ignoredProperties() { return schema().ignoredProperties(); }

    Tags();

    std::int64_t tagId() const { return int64("tagId"); }
    void setTagId(std::int64_t v) { set("tagId", v); }
    std::string tagName() const { return string("tagName"); }
    void setTagName(std::string v) { set("tagName", std::move(v)); }
    std::shared_ptr<Share> owner() const;
    void setOwner(const std::shared_ptr<Share>& share);

    // Never fails: a missing or wrongly typed key gives 0 or the empty text. `owner` is left alone.
    void fill(const json::Value& json);
    [[nodiscard]] json::Value dictionaryRepresentation() const;
};

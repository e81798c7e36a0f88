/*
 * Maps a picture onto a stored object: the schema names the fields and their defaults, the
 * constructor gives a new picture its identity, and fill and dictionaryRepresentation carry the
 * six server fields in and out as JSON.
 */
#include "Reusable/Pics.h"

#include "Reusable/RecordSupport.h"
#include "Reusable/Share.h"

namespace {
// No value becomes the empty variant rather than an empty text, so a cleared message stays
// distinct from a blank one.
db::Value optionalText(std::optional<std::string> v) {
    return v ? db::Value(std::move(*v)) : db::Value(std::monostate{});
}
}  // namespace

const db::ObjectSchema& Pics::schema() {
    // Built once, on first use, and shared by all pictures. Status defaults to Uploaded, so a
    // picture filled from server data needs no status set, while one still to be sent has to be
    // given Waiting.
    static const auto s = db::ObjectSchema::of<Pics>("Pics")
                              .string("size150")
                              .string("size300")
                              .string("size800")
                              .int64("status", Uploaded)
                              .owner("owner", "Share")
                              .string("assetsId")
                              .int64("photoId")
                              .string("iden")
                              .string("photoTime")
                              .float32("size300Height")
                              .date("createdAt")
                              .optionalString("errorMsg")
                              .optionalString("sessionId")
                              .int64("taskId", -1)
                              .primaryKey("iden")
                              .ignore({"kPicsSize150Key", "kPicsSize300Key", "kPicsSize800Key", "kPhotoIdKey",
                                       "kPhotoTimeKey", "kSize300HeightKey"})
                              .build();
    return s;
}

// The primary key is made anew for each object and fill leaves it alone, so two pictures filled
// from the same JSON have different keys.
Pics::Pics() : Object(schema()) {
    set("iden", records::newIden());
    set("createdAt", fnd::Date::now());
}

std::shared_ptr<Share> Pics::owner() const {
    return linkAs<Share>("owner");
}

void Pics::setOwner(const std::shared_ptr<Share>& share) {
    setLinkTo("owner", share);
}

void Pics::setErrorMsg(std::optional<std::string> v) {
    set("errorMsg", optionalText(std::move(v)));
}

void Pics::setSessionId(std::optional<std::string> v) {
    set("sessionId", optionalText(std::move(v)));
}

void Pics::fill(const json::Value& json) {
    setSize150(json::getString(json, kPicsSize150Key));
    setSize300(json::getString(json, kPicsSize300Key));
    setSize800(json::getString(json, kPicsSize800Key));
    setPhotoId(json::getInt64(json, kPhotoIdKey));
    setSize300Height(static_cast<float>(json::getDouble(json, kSize300HeightKey)));
    setPhotoTime(json::getString(json, kPhotoTimeKey));
}

// Uses the same keys as fill, so the result can fill another picture; iden, status, owner and the
// upload fields do not travel with it.
json::Value Pics::dictionaryRepresentation() const {
    return json::Value{{kPicsSize150Key, size150()},         {kPicsSize300Key, size300()},
                       {kPicsSize800Key, size800()},         {kPhotoIdKey, photoId()},
                       {kSize300HeightKey, size300Height()}, {kPhotoTimeKey, photoTime()}};
}

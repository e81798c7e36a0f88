/*
 * Stores a tag and converts it to and from the server's JSON; Share::fill() sets the link to the
 * record separately, after the tag's own fill().
 */
#include "Reusable/Tags.h"

#include "Reusable/Share.h"

const db::ObjectSchema& Tags::schema() {
    static const auto s = db::ObjectSchema::of<Tags>("Tags")
                              .int64("tagId")
                              .string("tagName")
                              .owner("owner", "Share")
                              .ignore({"kTagsTagIdKey", "kTagsTagNameKey"})
                              .build();
    return s;
}

Tags::Tags() : Object(schema()) {}

std::shared_ptr<Share> Tags::owner() const {
    return linkAs<Share>("owner");
}

void Tags::setOwner(const std::shared_ptr<Share>& share) {
    setLinkTo("owner", share);
}

void Tags::fill(const json::Value& json) {
    setTagId(json::getInt64(json, kTagsTagIdKey));
    setTagName(json::getString(json, kTagsTagNameKey));
}

// The owner is left out: a record writes its tags inside itself, so including it would make the
// two methods call each other without end.
json::Value Tags::dictionaryRepresentation() const {
    return json::Value{{kTagsTagIdKey, tagId()}, {kTagsTagNameKey, tagName()}};
}

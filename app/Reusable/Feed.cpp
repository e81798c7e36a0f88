/*
 * Converts a feed entry between JSON and a small graph of linked objects. Reading builds a record,
 * then likes and comments that each point back to this entry as their owner. Writing follows the
 * same links the other way, under the same three keys. The entry's own iden is not written, so an
 * entry rebuilt from its dictionary has a new one.
 */
#include "Reusable/Feed.h"

#include "Reusable/Comment.h"
#include "Reusable/Like.h"
#include "Reusable/RecordSupport.h"
#include "Reusable/Share.h"
#include "foundation/SharedFrom.h"

const db::ObjectSchema& Feed::schema() {
    static const auto s = db::ObjectSchema::of<Feed>("Feed")
                              .link("share", "Share")
                              .string("iden")
                              .list("like", "Like")
                              .list("comment", "Comment")
                              .primaryKey("iden")
                              .ignore({"kFeedShareKey", "kFeedLikeKey", "kFeedCommentKey"})
                              .build();
    return s;
}

Feed::Feed() : Object(schema()) {
    set("iden", records::newIden());
}

std::shared_ptr<Share> Feed::share() const {
    return linkAs<Share>("share");
}

void Feed::setShare(const std::shared_ptr<Share>& share) {
    setLinkTo("share", share);
}

void Feed::fill(const json::Value& json) {
    // The children's owner link needs a shared pointer to this entry, so fill cannot run from the
    // constructor or on a stack object.
    auto self = fnd::sharedFrom(this);
    auto record = std::make_shared<Share>();
    const json::Value* shareJson = json::member(json, kFeedShareKey);
    record->fill(shareJson ? *shareJson : json::Value());
    setShare(record);
    // The lists are not cleared first, whereas the record above is replaced: filling one entry
    // twice from an answer with 2 likes leaves 4.
    for (const auto& element : json::getArray(json, kFeedLikeKey)) {
        auto item = std::make_shared<Like>();
        item->setOwner(self);
        item->fill(element);
        records::appendItem(like(), item);
    }
    for (const auto& element : json::getArray(json, kFeedCommentKey)) {
        auto item = std::make_shared<Comment>();
        item->setOwner(self);
        item->fill(element);
        records::appendItem(comment(), item);
    }
}

json::Value Feed::dictionaryRepresentation() const {
    json::Value d = json::Value::object();
    if (auto s = share()) d[kFeedShareKey] = s->dictionaryRepresentation();
    if (!like().empty()) {
        json::Value a = json::Value::array();
        for (std::size_t i = 0; i < like().size(); ++i) {
            // An element that does not read back as a Like is skipped, so the array can be shorter
            // than the list.
            if (auto l = like().atAs<Like>(i)) a.push_back(l->dictionaryRepresentation());
        }
        d[kFeedLikeKey] = std::move(a);
    }
    if (!comment().empty()) {
        json::Value a = json::Value::array();
        for (std::size_t i = 0; i < comment().size(); ++i) {
            if (auto c = comment().atAs<Comment>(i)) a.push_back(c->dictionaryRepresentation());
        }
        d[kFeedCommentKey] = std::move(a);
    }
    return d;
}

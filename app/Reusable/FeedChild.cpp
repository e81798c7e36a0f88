/*
 * The derived class's schema goes to the base first, because iden and createdAt must be declared
 * before they are set.
 */
#include "Reusable/FeedChild.h"

#include "Reusable/Feed.h"
#include "Reusable/RecordSupport.h"

FeedChild::FeedChild(const db::ObjectSchema& schema) : Object(schema) {
    set("iden", records::newIden());
    set("createdAt", fnd::Date::now());
}

std::shared_ptr<Feed> FeedChild::owner() const {
    return linkAs<Feed>("owner");
}

void FeedChild::setOwner(const std::shared_ptr<Feed>& feed) {
    setLinkTo("owner", feed);
}

// What a comment and a like of a feed entry have in common: the entry that lists them (`owner`),
// their `status`, and the identity and creation time each new one starts with. Used on the thread
// of the handle that read it; unstored ones on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "db/Object.h"

class Feed;

class FeedChild : public db::Object {
public:
    std::int64_t status() const { return int64("status"); }
    void setStatus(std::int64_t v) { set("status", v); }
    std::shared_ptr<Feed> owner() const;
    void setOwner(const std::shared_ptr<Feed>& feed);
    fnd::Date createdAt() const { return date("createdAt"); }
    void setCreatedAt(fnd::Date v) { set("createdAt", v); }
    std::string iden() const { return string("iden"); }
    void setIden(std::string v) { set("iden", std::move(v)); }

protected:
    // The schema must declare "status", "owner" (to Feed), "createdAt" and "iden".
    explicit FeedChild(const db::ObjectSchema& schema);
};

// Small object types shaped like the record store's: a record with pictures and tags, an entry
// linking to a record with a list of likes pointing back at it.
#pragma once

#include <atomic>
#include <string>

#include <unistd.h>

#include "db/Database.h"
#include "db/Object.h"
#include "foundation/Paths.h"

namespace dbtest {

// Gives ids such as ID-4711-1 and then ID-4711-2. The atomic counter keeps threads apart, the
// process id keeps programs writing the same file apart. An id holds no blank, which the
// shared-file test needs, as it splits each output line of a writer at the first one.
inline std::string newId() {
    static std::atomic<int> next{1};
    return "ID-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
}

// A picture of a record. Properties, and the types they refer to, go by name in all the types
// here, so a misspelt name still compiles, and an accessor has to ask for the kind the schema
// declares.
class Photo : public db::Object {
public:
    static const db::ObjectSchema& schema() {
        // Built on the first call, once even if threads race for it, and kept until the process
        // ends. testConfiguration() hands out its address, so it has to outlive every
        // configuration.
        static const db::ObjectSchema s = db::ObjectSchema::of<Photo>("Photo")
                                              .string("iden")
                                              .int64("status", 2)
                                              .string("assetsId")
                                              .float32("size300Height")
                                              .optionalString("errorMsg")
                                              .date("createdAt")
                                              .owner("owner", "Record")
                                              .primaryKey("iden")
                                              .build();
        return s;
    }
    // The key is set at construction, so iden() can be read before the object is added to a
    // database.
    Photo() : Object(schema()) {
        set("iden", newId());
        set("createdAt", fnd::Date::now());
    }
    std::string iden() const { return string("iden"); }
    std::int64_t status() const { return int64("status"); }
    void setStatus(std::int64_t v) { set("status", v); }
};

// The one type here without a primary key; its constructor sets nothing beyond the schema's
// defaults.
class Tag : public db::Object {
public:
    static const db::ObjectSchema& schema() {
        static const db::ObjectSchema s = db::ObjectSchema::of<Tag>("Tag")
                                              .string("kTagIdKey", "TagId")
                                              .int64("tagId")
                                              .string("tagName")
                                              .owner("owner", "Record")
                                              .ignore({"kTagIdKey"})
                                              .build();
        return s;
    }
    Tag() : Object(schema()) {}
};

// Entries link to a record, and the record holds its photos and tags in lists with the Cascade
// delete rule. The way back is a separate owner property on each photo and tag, which makeRecord()
// fills in.
class Record : public db::Object {
public:
    static const db::ObjectSchema& schema() {
        static const db::ObjectSchema s = db::ObjectSchema::of<Record>("Record")
                                              .string("iden")
                                              .int64("status", 2)
                                              .int64("sync", 1)
                                              .string("title")
                                              .string("babyIds")
                                              .doubleValue("height")
                                              .boolean("flag")
                                              .data("blob")
                                              .date("createdAt")
                                              .list("pics", "Photo", db::DeleteRule::Cascade)
                                              .list("tags", "Tag", db::DeleteRule::Cascade)
                                              .primaryKey("iden")
                                              .build();
        return s;
    }
    // status and sync are left at the schema defaults, 2 and 1.
    Record() : Object(schema()) {
        set("iden", newId());
        set("createdAt", fnd::Date::now());
    }
    std::string iden() const { return string("iden"); }
    std::int64_t status() const { return int64("status"); }
    void setStatus(std::int64_t v) { set("status", v); }
    std::string title() const { return string("title"); }
    void setTitle(std::string v) { set("title", std::move(v)); }
    double height() const { return doubleValue("height"); }
    db::List& pics() { return list("pics"); }
    db::List& tags() { return list("tags"); }
};

// Points back at its entry through owner. There are no typed accessors, so callers set userId and
// type by name.
class Like : public db::Object {
public:
    static const db::ObjectSchema& schema() {
        static const db::ObjectSchema s = db::ObjectSchema::of<Like>("Like")
                                              .string("iden")
                                              .int64("userId")
                                              .int64("type", 1)
                                              .owner("owner", "Entry")
                                              .primaryKey("iden")
                                              .build();
        return s;
    }
    Like() : Object(schema()) { set("iden", newId()); }
};

// share is the link that predicate paths such as share.status follow. The like list names no
// delete rule, unlike the two lists of Record.
class Entry : public db::Object {
public:
    static const db::ObjectSchema& schema() {
        static const db::ObjectSchema s = db::ObjectSchema::of<Entry>("Entry")
                                              .link("share", "Record")
                                              .string("iden")
                                              .list("like", "Like")
                                              .primaryKey("iden")
                                              .build();
        return s;
    }
    Entry() : Object(schema()) { set("iden", newId()); }
    std::string iden() const { return string("iden"); }
    // Null while no record is linked, so callers test it before use.
    std::shared_ptr<Record> share() const { return linkAs<Record>("share"); }
    void setShare(std::shared_ptr<Record> r) { setLinkTo("share", std::move(r)); }
    db::List& like() { return list("like"); }
};

inline db::Configuration testConfiguration(std::uint64_t version = 2) {
    db::Configuration c;
    // The helper programs replace this path with the one passed on their command line, so that
    // they work on the test's file.
    c.path = fnd::Paths::documents() / "db" / "test.sqlite";
    c.schemaVersion = version;
    // Every type named by a link, list or owner property is in this list. A new type that one of
    // them refers to belongs here too.
    c.objectTypes = {&Record::schema(), &Photo::schema(), &Tag::schema(), &Entry::schema(), &Like::schema()};
    return c;
}

// A record with `pictures` photos and one tag, owners set both ways.
inline std::shared_ptr<Record> makeRecord(int pictures, std::int64_t status = 0) {
    // Nothing is stored here: the caller adds the record inside a write transaction, and its
    // photos go with it.
    auto r = std::make_shared<Record>();
    r->setStatus(status);
    // With zero pictures the pics list stays empty, but the tag below is still added.
    for (int i = 0; i < pictures; ++i) {
        auto p = std::make_shared<Photo>();
        // Replaces the schema default of 2, so that the shared writer's later update to 2 is a
        // real change.
        p->setStatus(0);
        (void)p->setLink("owner", r);
        (void)r->pics().append(p);
    }
    auto t = std::make_shared<Tag>();
    (void)t->setValue("tagId", std::int64_t{58});
    (void)t->setLink("owner", r);
    (void)r->tags().append(t);
    return r;
}

// A failed query gives -1, which no real count equals, so a test expecting 0 rows fails on an
// error instead of passing.
inline std::int64_t countRows(db::Database& d, const std::string& table) {
    auto r = d.objects(table);
    return r.ok() ? static_cast<std::int64_t>(r->count()) : -1;
}

}  // namespace dbtest

/*
 * Checks what opening the local database does to records already in its file: a migration from
 * schema version 0 and the repair of uploads that were cut off, followed by the sign-out clean-up.
 * Each test first writes the file through the database layer in an inner block, then calls
 * `database()` to reach it the way the app does.
 */
#include <gtest/gtest.h>

#include "Reusable/DataBaseManager.h"
#include "Reusable/DataPostManager.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "testing/TestEnvironment.h"

namespace {

// The record as files of schema version 0 held it: an integer height.
class LegacyShare : public db::Object {
public:
    // Registered under the name "Share", so the app's own `Share` finds these records after the
    // migration. The schema is built once and lives on, which lets the configuration hold its
    // address.
    static const db::ObjectSchema& schema() {
        static const auto s = db::ObjectSchema::of<LegacyShare>("Share")
                                  .string("iden")
                                  .int64("height")
                                  .int64("status", 2)
                                  .date("createdAt")
                                  .primaryKey("iden")
                                  .build();
        return s;
    }
    LegacyShare() : Object(schema()) {}
    // Leaves `status` at its default of 2, which the migrated record must show as `Share::Posted`.
    void fill(const std::string& iden, std::int64_t height) {
        set("iden", iden);
        set("height", height);
    }
};

class DataBaseManagerTest : public harness::TestEnvironment {};

TEST_F(DataBaseManagerTest, AVersionZeroFileIsMigratedWithItsHeightsKept) {
    {
        db::Configuration legacy;
        // The path comes from the app's configuration, so the old schema and the new one meet at
        // the same file. The block ends before the app opens it.
        legacy.path = DataBaseManager::makeConfiguration().path;
        legacy.schemaVersion = 0;
        legacy.objectTypes = {&LegacyShare::schema()};
        auto handle = db::Database::open(legacy);
        ASSERT_TRUE(handle.ok()) << handle.error().message;
        auto old = std::make_shared<LegacyShare>();
        old->fill("A", 170);
        ASSERT_TRUE(handle.value()->write([&] { return handle.value()->add(old); }).ok());
    }
    auto share = database()->objectForPrimaryKey<Share>(std::string("A"));
    ASSERT_TRUE(share);
    // The integer 170 must come back as the floating-point 170.0, not as a reset height.
    EXPECT_EQ(share->height(), 170.0);
    EXPECT_EQ(share->status(), Share::Posted);
    EXPECT_EQ(DataBaseManager::makeConfiguration().path.filename(), "db_Velmor.sqlite");
}

TEST_F(DataBaseManagerTest, SetUpReturnsInterruptedUploadsToWaitingAndLeavesTheRestAlone) {
    // Maps each record's key to the status expected after set-up, not to the one written.
    std::map<std::string, std::int64_t> shares, pics;
    {
        // Makes the argument-free `open()` below use the app's file while the records are written
        // without the manager.
        db::Database::setDefaultConfiguration(DataBaseManager::makeConfiguration());
        auto handle = db::Database::open().value();
        ASSERT_TRUE(handle
                        ->write([&]() -> fnd::Status {
                            for (std::int64_t status : {-1, 0, 1, 2, 3}) {
                                auto s = std::make_shared<Share>();
                                s->setStatus(status);
                                auto p = std::make_shared<Pics>();
                                p->setStatus(status);
                                p->setOwner(s);
                                VELMOR_TRY(s->pics().append(p));
                                // Status 1 is the interrupted upload and is expected back as 0;
                                // -1, 0, 2 and 3 stay as written.
                                shares[s->iden()] = status == 1 ? 0 : status;
                                pics[p->iden()] = status == 1 ? 0 : status;
                                // The pic is not added by itself. It is stored through the share's
                                // list, as the lookup by its own key further down confirms.
                                VELMOR_TRY(handle->add(s));
                            }
                            return {};
                        })
                        .ok());
    }
    auto handle = database();
    ASSERT_TRUE(handle);
    EXPECT_TRUE(DataBaseManager::sharedInstance().hasToken());
    for (const auto& [iden, status] : shares)
        EXPECT_EQ(handle->objectForPrimaryKey<Share>(iden)->status(), status);
    for (const auto& [iden, status] : pics)
        EXPECT_EQ(handle->objectForPrimaryKey<Pics>(iden)->status(), status);

    // A second set-up changes nothing; the repair's own write started nothing.
    DataBaseManager::sharedInstance().setupDatabase();
    // Lets queued work run first, so an upload started by a change notice would show in the next
    // check.
    drain();
    EXPECT_FALSE(DataPostManager::sharedInstance().picProcessing);
    // The sign-out clean-up takes the posted record only: the others never reached the server.
    EXPECT_TRUE(DataBaseManager::sharedInstance().clear().ok());
    EXPECT_EQ(handle->objects<Share>("status == 2").value().count(), 0U);
    // Five shares were written and the one with status 2 is gone, which leaves 4. Its pic went
    // with it, so the pics are down to 4 as well.
    EXPECT_EQ(handle->objects<Share>().count(), 4U);
    EXPECT_EQ(handle->objects<Pics>().count(), 4U);
}

}  // namespace

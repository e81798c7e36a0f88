// Records the server has not accepted yet outlive a sign-out the member did not choose (a 551
// answer while they wait): the same member's next sign-in on the sign-in screen posts them, a
// different member's sign-in removes them with everything that hangs on them.
#include <gtest/gtest.h>

#include "LoginTestSupport.h"
#include "Reusable/AppSession.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/DataPostManager.h"
#include "Reusable/Feed.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "Reusable/Tags.h"
#include "photos/ScriptedPhotoLibrary.h"

namespace {

constexpr std::int64_t kMother = 2001;  // 13900000001, code 246810 in the login fixtures
constexpr std::int64_t kOther = 2002;   // 13900000002, code 135790

class UnsentRecordsTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        DataBaseManager::installSessionHooks();
        library = media::ScriptedPhotoLibrary::installed();
        ASSERT_TRUE(library);
        library->setDefaultImageAnswer(media::ImageAnswer::DegradedThenFinal);
    }
    void TearDown() override {
        if (DataBaseManager::existingInstance()) {
            auto& m = DataPostManager::sharedInstance();
            EXPECT_TRUE(runUntil([&m] { return !m.workerBusyForTesting(); }));
        }
        LoginTest::TearDown();
    }

    // A record as the composer stores it for the signed-in member: its feed entry, two new
    // pictures and a tag.
    std::string compose(std::int64_t maker) {
        auto share = std::make_shared<Share>();
        share->setStatus(Share::WaitingForPictures);
        share->setUserId(maker);
        share->setBabyIds("12");
        share->setTitle("第一次走路");
        for (int i = 0; i < 2; ++i) {
            media::ScriptedAsset asset;
            asset.pixelWidth = 800;
            asset.pixelHeight = 600;
            auto pic = std::make_shared<Pics>();
            pic->setStatus(Pics::Waiting);
            pic->setAssetsId(library->addAsset(asset)->localIdentifier);
            pic->setCreatedAt(fnd::Date::now().addingTimeInterval(0.001 * i));
            pic->setOwner(share);
            EXPECT_TRUE(share->pics().append(pic).ok());
        }
        auto tag = std::make_shared<Tags>();
        tag->setTagId(3);
        tag->setOwner(share);
        EXPECT_TRUE(share->tags().append(tag).ok());
        auto feed = std::make_shared<Feed>();
        feed->setShare(share);
        auto handle = database();
        EXPECT_TRUE(handle->write([&] { return handle->add(feed); }).ok());
        return share->iden();
    }

    // Signed in as `maker` with a token the server has let expire, a record composed: its first
    // picture's upload is answered 551 and the member is signed out while the record waits.
    std::string signedOutWithARecordWaiting(std::int64_t maker) {
        AppSession::sharedInstance().setUser(
            User::initWithJson({{"UserId", maker}, {"UserNick", "妈妈"}, {"Auth", "expired-token"}}));
        const std::string iden = compose(maker);
        DataBaseManager::sharedInstance().startPost();
        EXPECT_TRUE(runUntil([] { return !AppSession::sharedInstance().isSignedIn(); }));
        EXPECT_TRUE(runUntil([] { return !DataPostManager::sharedInstance().workerBusyForTesting(); }));
        drain();
        return iden;
    }

    void signInOnTheScreen(const char* phone, const char* code) {
        auto screen = showSignIn();
        typeInto(screen->phoneField(), phone);
        typeInto(screen->codeField(), code);
        tap(screen->doneBtn());
        ASSERT_TRUE(runUntil([] { return AppSession::sharedInstance().isSignedIn(); }));
    }

    std::map<std::string, std::size_t> counts() {
        auto handle = database();
        return {{"Share", handle->objects<Share>().count()},
                {"Pics", handle->objects<Pics>().count()},
                {"Tags", handle->objects<Tags>().count()},
                {"Feed", handle->objects<Feed>().count()}};
    }

    std::shared_ptr<media::ScriptedPhotoLibrary> library;
};

TEST_F(UnsentRecordsTest, ASignOutKeepsThemAndTheSameMembersSignInPostsThem) {
    const std::string iden = signedOutWithARecordWaiting(kMother);
    using Counts = std::map<std::string, std::size_t>;
    EXPECT_EQ(counts(), (Counts{{"Share", 1}, {"Pics", 2}, {"Tags", 1}, {"Feed", 1}}));
    // Signed out, the queue rests: nothing more is sent.
    const auto sentBefore = server->requestCount();
    advance(10);
    drain();
    EXPECT_EQ(server->requestCount(), sentBefore);

    signInOnTheScreen("13900000001", "246810");
    auto handle = database();
    // The queue's steps are timed: let the workers settle before each step of the clock.
    auto& queue = DataPostManager::sharedInstance();
    ASSERT_TRUE(runUntil([&] {
        if (queue.workerBusyForTesting()) return false;
        advance(0.5);
        auto share = handle->objectForPrimaryKey<Share>(iden);
        return share && share->status() == Share::Posted;
    }));
    const auto uploads = server->requestsFor("Center/Share/uploadPhoto");
    ASSERT_EQ(uploads.size(), 3u);  // the one answered 551, then both pictures
    const auto posts = server->requestsFor("Center/Share/addShare");
    ASSERT_EQ(posts.size(), 1u);
    const auto taken = server->sharesForTesting();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].value("UserId", 0), kMother);
    EXPECT_EQ(taken[0].value("Content", ""), "第一次走路");
    auto share = handle->objectForPrimaryKey<Share>(iden);
    EXPECT_EQ(posts[0].formValue("images"),
              std::to_string(share->picAt(0)->photoId()) + "," + std::to_string(share->picAt(1)->photoId()));
}

TEST_F(UnsentRecordsTest, AnotherMembersSignInLeavesNoneOfThem) {
    signedOutWithARecordWaiting(kMother);
    EXPECT_EQ(counts()["Share"], 1u);

    signInOnTheScreen("13900000002", "135790");
    EXPECT_EQ(AppSession::sharedInstance().user()->userId, kOther);
    using Counts = std::map<std::string, std::size_t>;
    EXPECT_EQ(counts(), (Counts{{"Share", 0}, {"Pics", 0}, {"Tags", 0}, {"Feed", 0}}));
    advance(10);
    drain();
    EXPECT_TRUE(server->requestsFor("Center/Share/addShare").empty());
    EXPECT_EQ(server->requestsFor("Center/Share/uploadPhoto").size(), 1u);  // only the one before
    EXPECT_TRUE(server->sharesForTesting().empty());
}

}  // namespace

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <sqlite3.h>

#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/DataPostManager.h"
#include "Reusable/Feed.h"
#include "Reusable/Pics.h"
#include "Reusable/PostedCopyLookup.h"
#include "Reusable/Share.h"
#include "Reusable/UploadedPhotoLookup.h"
#include "driving/MainLoopPump.h"
#include "foundation/NotificationCenter.h"
#include "net/URLError.h"
#include "photos/FolderPhotoLibrary.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "ui/Hud.h"

namespace {

class UploadQueueTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        DataBaseManager::installSessionHooks();
        library = media::ScriptedPhotoLibrary::installed();
        ASSERT_TRUE(library);
        library->setDefaultImageAnswer(media::ImageAnswer::DegradedThenFinal);
        headerToken = fnd::NotificationCenter::defaultCenter().addObserver(
            DataPostManager::kBabyHeaderUpdateNotification, [this](const fnd::Notification& n) {
                std::lock_guard lock(mutex);
                headerUpdates.push_back(n.userInfo);
            });
    }
    void TearDown() override {
        if (auto* m = manager()) {
            EXPECT_TRUE(runUntil([m] { return !m->workerBusyForTesting(); }));
        }
        headerToken.reset();
        ServerAppTest::TearDown();
    }

    // Virtual time moves only once the workers have settled: a worker schedules its next
    // step on the main queue just after its write becomes visible, so advancing between the
    // two would push the step past the advanced interval.
    void advance(fnd::TimeInterval seconds) {
        if (auto* m = manager()) {
            EXPECT_TRUE(runUntil([m] { return !m->workerBusyForTesting(); }));
        }
        ServerAppTest::advance(seconds);
    }

    DataPostManager* manager() {
        return DataBaseManager::existingInstance() ? &DataPostManager::sharedInstance() : nullptr;
    }

    std::string addPhoto() {
        media::ScriptedAsset asset;
        asset.pixelWidth = 1600;
        asset.pixelHeight = 1200;
        return library->addAsset(asset)->localIdentifier;
    }

    // A record as the composer stores it: -1 with new pictures, else 0; pictures created in order.
    std::string compose(const std::string& babyIds, int pictures, std::int64_t shareId = 0,
                        std::vector<std::string> assets = {}, std::shared_ptr<db::Database> into = nullptr) {
        auto share = std::make_shared<Share>();
        share->setStatus(pictures > 0 ? Share::WaitingForPictures : Share::Ready);
        share->setBabyIds(babyIds);
        share->setTagIds("3,7");
        share->setTitle(title_);
        share->setType(1);
        share->setShareId(shareId);
        share->setTimestamp(std::floor(fnd::Date::now().timeIntervalSince1970()) - 3600);
        share->setCreatedAt(fnd::Date::now().addingTimeInterval(created_ += 0.001));
        for (int i = 0; i < pictures; ++i) {
            auto pic = std::make_shared<Pics>();
            pic->setStatus(Pics::Waiting);
            pic->setAssetsId(i < static_cast<int>(assets.size()) ? assets[i] : addPhoto());
            pic->setCreatedAt(fnd::Date::now().addingTimeInterval(created_ += 0.001));
            pic->setOwner(share);
            EXPECT_TRUE(share->pics().append(pic).ok());
        }
        auto feed = std::make_shared<Feed>();
        feed->setShare(share);
        auto handle = into ? into : database();
        EXPECT_TRUE(handle->write([&] { return handle->add(feed); }).ok());
        return share->iden();
    }

    std::shared_ptr<Share> share(const std::string& iden) {
        return database()->objectForPrimaryKey<Share>(iden);
    }
    std::shared_ptr<Pics> pic(const std::string& shareIden, std::size_t i) {
        return share(shareIden)->picAt(i);
    }
    std::size_t uploads() { return server->requestsFor("Center/Share/uploadPhoto").size(); }
    std::size_t posts() { return server->requestsFor("Center/Share/addShare").size(); }
    // The server's records with this text.
    std::vector<nlohmann::json> serverCopies(const std::string& text) {
        std::vector<nlohmann::json> copies;
        for (const auto& r : server->sharesForTesting())
            if (r.value("Content", "") == text) copies.push_back(r);
        return copies;
    }
    std::size_t feedReads() { return server->requestsFor("Center/Feed/getBabyFeed").size(); }
    // Virtual time moved as a headless run moves it: settled (requests answered, workers done)
    // at every due step, so a request takes no virtual time.
    harness::MainLoopPump& pump() {
        if (!pump_)
            pump_ = std::make_unique<harness::MainLoopPump>(
                std::shared_ptr<fnd::VirtualClock>(std::shared_ptr<void>{}, &env().clock()));
        return *pump_;
    }
    std::size_t headerUpdateCount() {
        std::lock_guard lock(mutex);
        return headerUpdates.size();
    }

    std::shared_ptr<media::ScriptedPhotoLibrary> library;
    fnd::ObserverToken headerToken;
    std::mutex mutex;
    std::vector<json::Value> headerUpdates;
    double created_ = 0;
    std::string title_ = "第一次走路";
    std::unique_ptr<harness::MainLoopPump> pump_;
};

TEST_F(UploadQueueTest, PicturesGoOneAtATimeOldestFirstThenTheRecordIsPostedOnce) {
    signIn();
    server->scriptFailure("Center/Share/addShare",
                          {.kind = fixture::FailureKind::Delay, .delaySeconds = 0.3});
    const std::string iden = compose("12", 3);
    EXPECT_EQ(share(iden)->status(), Share::WaitingForPictures);

    for (std::size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(runUntil([&] { return pic(iden, n - 1)->status() == Pics::Uploaded; })) << n;
        EXPECT_EQ(uploads(), n);
        if (n < 3) {
            EXPECT_EQ(share(iden)->status(), Share::WaitingForPictures);
            EXPECT_EQ(pic(iden, n)->status(), Pics::Waiting);  // the next waits for the 1.0 s step
            advance(0.9);
            EXPECT_EQ(pic(iden, n)->status(), Pics::Waiting);
            advance(0.1);
        }
    }
    // The last picture's write makes the record ready; its post is held by the server a moment.
    ASSERT_TRUE(runUntil([&] { return share(iden)->status() == Share::Ready; }));
    ASSERT_TRUE(runUntil([&] { return share(iden)->status() == Share::Posted; }));

    const auto posts = server->requestsFor("Center/Share/addShare");
    ASSERT_EQ(posts.size(), 1U);
    std::string images;
    // Appended piece by piece: adding to the literal trips a false overlap warning of GCC 12.
    for (std::size_t i = 0; i < 3; ++i) {
        if (i) images += ',';
        images += std::to_string(pic(iden, i)->photoId());
    }
    EXPECT_EQ(posts[0].formValue("images"), images);
    EXPECT_EQ(posts[0].formValue("tags"), "3,7");
    EXPECT_EQ(posts[0].formValue("babyid"), "12");
    EXPECT_EQ(posts[0].formValue("content"), "第一次走路");
    EXPECT_GT(share(iden)->shareId(), 0);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto parts = server->requestsFor("Center/Share/uploadPhoto")[i].parts;
        ASSERT_EQ(parts.size(), 1U);
        EXPECT_EQ(parts[0].name, "image");
        EXPECT_EQ(parts[0].fileName, "avatar.jpg");
        EXPECT_EQ(parts[0].contentType, "image/jpeg");
        EXPECT_EQ(pic(iden, i)->taskId() > 0, true);
    }
    EXPECT_TRUE(UploadedPhotoLookup::picIsUpload(pic(iden, 0)->assetsId()));
    EXPECT_FALSE(UploadedPhotoLookup::picIsUpload(addPhoto()));

    ASSERT_EQ(headerUpdateCount(), 1U);
    const json::Value info = headerUpdates[0];
    EXPECT_EQ(info["babyid"], "12");
    for (const char* key : {"Rank", "HappinessNum", "FeedCount", "Height", "Weight"}) {
        EXPECT_TRUE(info.contains(key)) << key;
    }
    EXPECT_EQ(info["Rank"], 1);

    // The chains wind down and go idle.
    ASSERT_TRUE(runUntil([&] {
        advance(0.1);
        return !manager()->picProcessing && !manager()->shareProcessing;
    }));
}

TEST_F(UploadQueueTest, RoutesFollowTheChildrenAndTheServerId) {
    signIn();
    const std::string two = compose("12,15", 0);
    ASSERT_TRUE(runUntil([&] { return share(two)->status() == Share::Posted; }));
    advance(0.1);
    const std::string edit = compose("12", 0, 345);
    ASSERT_TRUE(runUntil([&] { return share(edit)->status() == Share::Posted; }));

    const auto many = server->requestsFor("Center/Share/addShares");
    ASSERT_EQ(many.size(), 1U);
    EXPECT_EQ(many[0].formValue("babyid"), "12,15");
    const auto edits = server->requestsFor("Center/Share/editShare");
    ASSERT_EQ(edits.size(), 1U);
    std::vector<std::string> keys;
    for (const auto& [k, v] : edits[0].form) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"content", "images", "shareid"}));
    EXPECT_EQ(edits[0].formValue("shareid"), "345");
    EXPECT_EQ(edits[0].formValue("images"), "");
    EXPECT_EQ(headerUpdateCount(), 1U);  // only the new record is announced
}

TEST_F(UploadQueueTest, ATransportFailureSendsThePictureBackAndRetriesAfterFiveSeconds) {
    signIn();
    server->scriptFailure("Center/Share/uploadPhoto", {.kind = fixture::FailureKind::DropConnection});
    const std::string iden = compose("12", 1);
    ASSERT_TRUE(runUntil([&] { return uploads() == 1 && pic(iden, 0)->status() == Pics::Waiting; }));
    EXPECT_FALSE(pic(iden, 0)->errorMsg());
    const int steps = manager()->picRestartsForTesting();
    advance(4.9);
    EXPECT_EQ(manager()->picRestartsForTesting(), steps);
    EXPECT_EQ(pic(iden, 0)->status(), Pics::Waiting);
    advance(0.1);
    EXPECT_EQ(manager()->picRestartsForTesting(), steps + 1);
    ASSERT_TRUE(runUntil([&] { return share(iden)->status() == Share::Posted; }));
    EXPECT_EQ(uploads(), 2U);
}

// A photo the library is slow to read (a large file on a slow disk) is no missing photo: past the
// request's time the picture waits again, with nothing written as its error. While that read has
// not answered no other photo is read (a hung disk holds one thread, never one a try); once it
// answers, late, the record's other picture goes up, the slow one is read again, given longer,
// and the record goes out with both photos.
TEST_F(UploadQueueTest, APhotoSlowToReadWaitsAndGoesUpLaterWithOneReadAtATime) {
    signIn();
    const std::string slow = addPhoto();
    const std::string other = addPhoto();
    library->setImageAnswer(slow, media::ImageAnswer::Never);
    const std::string iden = compose("12", 2, 0, {slow, other});
    ASSERT_TRUE(runUntil(
        [&] { return pic(iden, 0)->status() == Pics::Uploading && !manager()->workerBusyForTesting(); }));
    advance(DataPostManager::kPhotoRequestTimeout);
    ASSERT_TRUE(runUntil([&] { return pic(iden, 0)->status() != Pics::Uploading; }));
    EXPECT_EQ(pic(iden, 0)->status(), Pics::Waiting);
    EXPECT_FALSE(pic(iden, 0)->errorMsg());
    auto readsOf = [&](const std::string& asset) {
        std::vector<media::ImageRequestId> ids;
        for (const auto& request : library->requests())
            if (request.localIdentifier == asset) ids.push_back(request.id);
        return ids;
    };
    for (int i = 0; i < 20; ++i) advance(0.5);
    EXPECT_TRUE(readsOf(other).empty());
    EXPECT_EQ(pic(iden, 1)->status(), Pics::Waiting);

    // The hung read comes back after all: nothing of it is sent, and the queue goes on.
    ASSERT_EQ(readsOf(slow).size(), 1U);
    library->setImageAnswer(slow, media::ImageAnswer::FinalOnly);
    ASSERT_TRUE(library->answerImageRequest(readsOf(slow)[0], media::ImageAnswer::FinalOnly));
    ASSERT_TRUE(runUntil(
        [&] {
            advance(1.0);
            return share(iden)->status() == Share::Posted;
        },
        60.0));
    EXPECT_EQ(pic(iden, 0)->status(), Pics::Uploaded);
    const auto posts = server->requestsFor("Center/Share/addShare");
    ASSERT_EQ(posts.size(), 1U);
    EXPECT_EQ(posts[0].formValue("images"),
              std::to_string(pic(iden, 0)->photoId()) + "," + std::to_string(pic(iden, 1)->photoId()));
    EXPECT_EQ(uploads(), 2U);
    EXPECT_EQ(readsOf(slow).size(), 2U);
    EXPECT_EQ(readsOf(other).size(), 1U);
}

// A photo whose read never answers is read once, and each later try waits for that read: after
// the stated number of tries it is missing, the member is told, and the record goes on without it.
TEST_F(UploadQueueTest, AReadThatNeverAnswersEndsAsAMissingPhotoAfterItsTries) {
    signIn();
    const std::string hung = addPhoto();
    library->setImageAnswer(hung, media::ImageAnswer::Never);
    const std::string iden = compose("12", 1, 0, {hung});
    ASSERT_TRUE(runUntil(
        [&] {
            advance(5.0);
            return share(iden)->status() != Share::WaitingForPictures;
        },
        120.0));
    EXPECT_EQ(share(iden)->status(), Share::Refused);
    EXPECT_EQ(pic(iden, 0)->status(), Pics::Refused);
    EXPECT_EQ(pic(iden, 0)->errorMsg(), DataPostManager::kMissingPhotoMessage);
    std::size_t reads = 0;
    for (const auto& request : library->requests()) reads += request.localIdentifier == hung ? 1 : 0;
    EXPECT_EQ(reads, 1U);
    EXPECT_EQ(uploads(), 0U);
    std::size_t told = 0;
    for (const auto& hud : ui::Hud::history())
        told += hud.text == DataPostManager::kMissingPhotoMessage ? 1 : 0;
    EXPECT_EQ(told, 1U);
}

// A read that fails while the library still holds the photo (few descriptors, no room to decode)
// is a fault that passes: the picture waits and goes up at a later read, never refused. One that
// fails at every try waits for the next run, still not refused.
TEST_F(UploadQueueTest, APhotoThatCannotBeReadNowWaitsAndIsNeverRefused) {
    signIn();
    const std::string once = addPhoto();
    const std::string always = addPhoto();
    library->setImageAnswer(always, media::ImageAnswer::Fail);
    library->queueImageAnswer(media::ImageAnswer::Fail);
    const std::string first = compose("12", 1, 0, {once});
    ASSERT_TRUE(runUntil(
        [&] {
            advance(1.0);
            return share(first)->status() == Share::Posted;
        },
        120.0));
    EXPECT_EQ(pic(first, 0)->status(), Pics::Uploaded);

    const std::string second = compose("12", 1, 0, {always});
    auto readsOfAlways = [&] {
        std::size_t n = 0;
        for (const auto& request : library->requests()) n += request.localIdentifier == always ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(runUntil(
        [&] {
            advance(5.0);
            return readsOfAlways() == static_cast<std::size_t>(DataPostManager::kPhotoReadTries) &&
                   pic(second, 0)->status() == Pics::Waiting;
        },
        120.0));
    for (int i = 0; i < 120; ++i) advance(5.0);  // ten minutes more: no further read in this run
    EXPECT_EQ(readsOfAlways(), static_cast<std::size_t>(DataPostManager::kPhotoReadTries));
    EXPECT_EQ(pic(second, 0)->status(), Pics::Waiting);
    EXPECT_FALSE(pic(second, 0)->errorMsg());
    EXPECT_EQ(share(second)->status(), Share::WaitingForPictures);
}

// Only a photo the library does not hold is missing for good. While the library is still being
// read (a large folder at start-up) a photo it does not hold yet is waited for, and goes up once
// the library has it.
TEST_F(UploadQueueTest, APhotoGoneFromTheLibraryIsMissingButOneNotReadYetWaits) {
    signIn();
    struct Case {
        const char* name;
        bool listing;
    };
    for (const Case c : {Case{"gone", false}, Case{"not read yet", true}}) {
        SCOPED_TRACE(c.name);
        library->setListing(c.listing);
        const std::string later = std::string("LATER-") + c.name + "/L0/001";
        const std::string iden = compose("12", 2, 0, {later, addPhoto()});
        if (!c.listing) {
            ASSERT_TRUE(runUntil([&] {
                advance(0.5);
                return pic(iden, 0)->status() == Pics::Refused && share(iden)->status() == Share::Posted;
            }));
            EXPECT_EQ(pic(iden, 0)->errorMsg(), DataPostManager::kMissingPhotoMessage);
            continue;
        }
        ASSERT_TRUE(runUntil([&] {
            advance(0.5);
            return pic(iden, 1)->status() == Pics::Uploaded;
        }));
        advance(5.0);
        EXPECT_NE(pic(iden, 0)->status(), Pics::Refused);
        EXPECT_FALSE(pic(iden, 0)->errorMsg());
        EXPECT_EQ(share(iden)->status(), Share::WaitingForPictures);
        media::ScriptedAsset asset;
        asset.localIdentifier = later;
        asset.pixelWidth = 1600;
        asset.pixelHeight = 1200;
        library->addAsset(asset);
        library->setListing(false);
        ASSERT_TRUE(runUntil([&] {
            advance(0.5);
            return share(iden)->status() == Share::Posted;
        }));
        EXPECT_EQ(pic(iden, 0)->status(), Pics::Uploaded);
    }
}

// A listing that failed or was cut short is not the whole library: a photo it did not reach is no
// missing photo. The picture waits, and goes up once the folder is listed again, whole.
TEST_F(UploadQueueTest, APhotoALibraryListedInPartDidNotReachWaitsAndGoesUpOnceListedWhole) {
    signIn();
    struct Case {
        const char* name;
        bool folderThere;  // else it appears only later
        int walksCut;      // the first listings' walks end with a throw at their first entry
    };
    for (const Case c :
         {Case{"the folder cannot be opened", false, 0}, Case{"the walk is cut short", true, 3}}) {
        SCOPED_TRACE(c.name);
        const auto folder = env().home() / "Photos" / c.name;
        const auto writePhoto = [&] {
            std::filesystem::create_directories(folder);
            auto jpeg = gfx::Image::filled(gfx::Color::rgba(0, 0.5, 1), {160, 120})->jpegData(0.9);
            ASSERT_TRUE(jpeg.ok());
            std::ofstream(folder / "walk.jpg", std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg->data()),
                       static_cast<std::streamsize>(jpeg->size()));
        };
        if (c.folderThere) writePhoto();
        auto cuts = std::make_shared<std::atomic<int>>(c.walksCut);
        media::FolderPhotoLibrary::setListingHookForTesting(
            [cuts](media::FolderPhotoLibrary::ListingStep step, const std::filesystem::path&) {
                if (step == media::FolderPhotoLibrary::ListingStep::Seen && cuts->fetch_sub(1) > 0)
                    throw std::runtime_error("the walk was cut short");
            });
        auto folderLibrary = media::FolderPhotoLibrary::openUnchecked(folder);
        media::PhotoLibrary::install(folderLibrary);
        ASSERT_TRUE(folderLibrary->waitUntilListed(60));
        EXPECT_FALSE(folderLibrary->isListedWhole());
        const std::string iden =
            compose("12", 1, 0, {media::FolderPhotoLibrary::localIdentifierForPath("walk.jpg")});
        for (int i = 0; i < 60; ++i) advance(0.5);
        EXPECT_EQ(pic(iden, 0)->status(), Pics::Waiting);
        EXPECT_FALSE(pic(iden, 0)->errorMsg());
        EXPECT_EQ(share(iden)->status(), Share::WaitingForPictures);
        if (!c.folderThere) writePhoto();
        ASSERT_TRUE(runUntil(
            [&] {
                advance(0.5);
                return share(iden)->status() == Share::Posted;
            },
            60));
        EXPECT_EQ(pic(iden, 0)->status(), Pics::Uploaded);
        EXPECT_TRUE(folderLibrary->isListedWhole());
        media::FolderPhotoLibrary::setListingHookForTesting(nullptr);
    }
}

TEST_F(UploadQueueTest, ARecordDeletedWhileItsPostIsInFlightWritesNothingAndTheChainGoesOn) {
    signIn();
    server->scriptFailure("Center/Share/addShare",
                          {.kind = fixture::FailureKind::Delay, .delaySeconds = 0.5});
    const std::string gone = compose("12", 0);
    ASSERT_TRUE(runUntil([&] { return manager()->shareProcessing && !manager()->workerBusyForTesting(); }));
    auto handle = database();
    ASSERT_TRUE(handle->write([&] { return handle->removeAll(); }).ok());
    const int steps = manager()->shareRestartsForTesting();
    ASSERT_TRUE(runUntil([&] {
        return server->requestsFor("Center/Share/addShare").size() == 1 &&
               !manager()->workerBusyForTesting() && headerUpdateCount() == 1;
    }));
    drain();
    advance(0.1);
    EXPECT_EQ(manager()->shareRestartsForTesting(), steps + 1);
    EXPECT_FALSE(manager()->shareProcessing);
    EXPECT_EQ(handle->objects<Share>().count(), 0U);
    EXPECT_FALSE(share(gone));

    const std::string next = compose("15", 0);
    ASSERT_TRUE(runUntil([&] { return share(next)->status() == Share::Posted; }));
}

// The status rules, answer by answer, on the handlers the request layer calls.
TEST_F(UploadQueueTest, StatusRulesOfPictureAndRecordAnswers) {
    struct Case {
        const char* name;
        bool picture;
        std::optional<std::int64_t> serverStatus;  // none: no answer from the server
        std::int64_t shareId;
        std::int64_t picAfter;
        std::int64_t shareAfter;
        double delay;
        int http = 200;  // the HTTP status the envelope came with
    };
    const std::vector<Case> cases = {
        {"picture 203", true, 203, 0, Pics::Refused, Share::Refused, 1.0},
        {"picture 211 of an edit", true, 211, 57, Pics::Refused, Share::WaitingForPictures, 1.0},
        {"picture 202", true, 202, 0, Pics::Uploading, Share::WaitingForPictures, 1.0},
        {"picture 212", true, 212, 0, Pics::Uploading, Share::WaitingForPictures, 1.0},
        {"picture transport", true, std::nullopt, 0, Pics::Waiting, Share::WaitingForPictures, 5.0},
        // A server error's body says nothing final, whatever status it carries.
        {"picture 205 over HTTP 500", true, 205, 0, Pics::Waiting, Share::WaitingForPictures, 5.0, 500},
        {"picture 500 over HTTP 503", true, 500, 0, Pics::Waiting, Share::WaitingForPictures, 5.0, 503},
        {"record 216", false, 216, 0, -1, Share::Refused, 0.1},
        {"record 201 of an edit", false, 201, 9, -1, Share::Posted, 0.1},
        {"record 217", false, 217, 0, -1, Share::Ready, 0.1},
        {"record 500", false, 500, 0, -1, Share::Ready, 0.1},
        {"record transport", false, std::nullopt, 0, -1, Share::Ready, 0.1},
        {"record 216 over HTTP 500", false, 216, 0, -1, Share::Ready, 0.1, 500},
        {"record 201 of an edit over HTTP 502", false, 201, 9, -1, Share::Ready, 0.1, 502},
    };
    // Not signed in: the chains do not run on their own, so each answer is seen alone.
    auto& m = DataPostManager::sharedInstance();
    auto handle = database();
    for (const auto& c : cases) {
        const std::string iden = compose("12", c.picture ? 1 : 0, c.shareId);
        ASSERT_TRUE(handle
                        ->write([&] {
                            if (c.picture) pic(iden, 0)->setStatus(Pics::Uploading);
                        })
                        .ok());
        APIError error;
        if (c.serverStatus) {
            error.errorModel = AppError(json::Value{{"Status", *c.serverStatus}, {"Result", "不行"}});
            error.response.emplace();
            error.response->statusCode = c.http;
        }
        const int picSteps = m.picRestartsForTesting();
        const int shareSteps = m.shareRestartsForTesting();
        if (c.picture)
            m.uploadPicFailed(pic(iden, 0)->iden(), error);
        else
            m.postShareFailed(iden, error);
        handle->refresh();
        drain();
        if (c.picture) {
            EXPECT_EQ(pic(iden, 0)->status(), c.picAfter) << c.name;
            if (c.picAfter == Pics::Refused) {
                EXPECT_EQ(pic(iden, 0)->errorMsg(), "不行") << c.name;
            }
            if (!c.serverStatus) {
                EXPECT_FALSE(pic(iden, 0)->errorMsg()) << c.name;
            }
        }
        EXPECT_EQ(share(iden)->status(), c.shareAfter) << c.name;
        if (!c.picture && c.shareAfter == Share::Refused) {
            EXPECT_EQ(share(iden)->errorMsg(), "不行");
        }
        if (!c.picture && c.shareAfter == Share::Posted) {
            EXPECT_EQ(share(iden)->allowEdit(), 1) << c.name;
        }
        // Exactly one next step of the answer's chain, after the answer's delay.
        auto steps = [&] {
            return c.picture ? m.picRestartsForTesting() - picSteps
                             : m.shareRestartsForTesting() - shareSteps;
        };
        advance(c.delay - 0.01);
        EXPECT_EQ(steps(), 0) << c.name;
        advance(0.01);
        EXPECT_EQ(steps(), 1) << c.name;
        EXPECT_TRUE(runUntil([&] { return !m.workerBusyForTesting(); }));
        ASSERT_TRUE(handle->write([&] { return handle->removeAll(); }).ok());
        // Answers still in flight for the deleted item end their chain before the next case.
        ASSERT_TRUE(runUntil([&] {
            advance(0.1);
            return !m.shareProcessing && !m.picProcessing && !m.workerBusyForTesting();
        }));
    }
}

// The server stores a post and its answer is lost on the way: the queue finds the server's copy
// among the member's newest records and takes it for the answer, instead of posting again.
TEST_F(UploadQueueTest, APostWhoseAnswerIsLostAfterTheServerStoredItIsNotPostedTwice) {
    struct Case {
        const char* name;
        fixture::FailureKind loss;
        int pictures;
        const char* babyIds;
    };
    const std::vector<Case> cases = {
        {"answer cut half-way, with pictures", fixture::FailureKind::CloseMidAnswer, 2, "12"},
        {"answer cut half-way, text only", fixture::FailureKind::CloseMidAnswer, 0, "12"},
        {"connection closed, text only, two children", fixture::FailureKind::DropConnection, 0, "15,12"},
        {"connection closed, with a picture", fixture::FailureKind::DropConnection, 1, "15"},
    };
    signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        title_ = c.name;  // each case's record has a text of its own
        const std::string route = std::string(c.babyIds).find(',') == std::string::npos
                                      ? "Center/Share/addShare"
                                      : "Center/Share/addShares";
        const std::size_t sentBefore = server->requestsFor(route).size();
        const std::size_t looksBefore = server->requestsFor("Center/Feed/getBabyFeed").size();
        server->scriptFailure(route, {.kind = c.loss});
        const std::string iden = compose(c.babyIds, c.pictures);
        const std::string text = share(iden)->title();
        ASSERT_TRUE(runUntil([&] {
            advance(0.5);
            return share(iden)->status() == Share::Posted;
        }));
        EXPECT_EQ(server->requestsFor(route).size(), sentBefore + 1);  // sent once, never again
        EXPECT_GT(server->requestsFor("Center/Feed/getBabyFeed").size(), looksBefore);
        const auto copies = serverCopies(text);
        ASSERT_EQ(copies.size(), 1U);
        EXPECT_EQ(share(iden)->shareId(), copies[0].value("ShareId", std::int64_t{0}));
        EXPECT_EQ(share(iden)->postUnanswered(), 0);
        // The next record of the same text is a record of its own.
        ASSERT_TRUE(runUntil([&] {
            advance(0.1);
            return !manager()->shareProcessing && !manager()->workerBusyForTesting();
        }));
        auto handle = database();
        ASSERT_TRUE(handle->write([&] { return handle->removeAll(); }).ok());
        server->clearFailures();
    }
}

// A post marked as gone out (the app stopped after marking it, before it left) whose copy the
// server does not hold is posted, once.
TEST_F(UploadQueueTest, AnUnansweredPostTheServerNeverGotIsPostedAgainOnce) {
    const std::string iden = compose("12", 0);
    auto handle = database();
    ASSERT_TRUE(handle->write([&] { share(iden)->setPostUnanswered(1); }).ok());
    signIn();
    DataBaseManager::sharedInstance().startPost();
    ASSERT_TRUE(runUntil([&] {
        advance(0.1);
        return share(iden)->status() == Share::Posted;
    }));
    EXPECT_EQ(posts(), 1U);
    EXPECT_EQ(serverCopies(title_).size(), 1U);
    EXPECT_EQ(share(iden)->postUnanswered(), 0);
    EXPECT_GE(server->requestsFor("Center/Feed/getBabyFeed").size(), 1U);
}

// Which feed entries count as the server's copy of a record.
TEST(PostedCopyMatchTest, PictureIdsOrTextChildrenAndTimeTellTheCopy) {
    PostedCopyKey withPictures;
    withPictures.photoIds = {101, 103};
    withPictures.title = "散步";
    withPictures.babyIds = {"12"};
    withPictures.timestamp = 1767225600;
    withPictures.userId = 1001;
    PostedCopyKey textOnly = withPictures;
    textOnly.photoIds.clear();
    textOnly.babyIds = {"12", "15"};
    auto entry = [](nlohmann::json share) {
        if (!share.contains("ShareId")) share["ShareId"] = 7001;
        return nlohmann::json{{"Share", std::move(share)}};
    };
    const nlohmann::json pics = nlohmann::json::array({{{"Id", 103}, {"PhotoId", 103}}, {{"Id", 101}}});
    struct Case {
        const char* name;
        const PostedCopyKey& key;
        nlohmann::json entry;
        bool copy;
    };
    std::vector<Case> cases = {
        {"same pictures, other text", withPictures, entry({{"UserId", 1001}, {"Pics", pics}, {"Title", "x"}}),
         true},
        {"one picture fewer", withPictures,
         entry({{"UserId", 1001}, {"Pics", nlohmann::json::array({{{"Id", 101}}})}}), false},
        {"another member's", withPictures, entry({{"UserId", 1002}, {"Pics", pics}}), false},
        {"text, children, time", textOnly,
         entry({{"UserId", 1001}, {"Title", "散步"}, {"BabyIds", "15,12"}, {"Timestamp", 1767225600}}), true},
        {"time within the second", textOnly,
         entry({{"UserId", 1001}, {"Title", "散步"}, {"BabyIds", "12,15"}, {"Timestamp", 1767225600.6}}),
         true},
        {"children not listed", textOnly,
         entry({{"UserId", 1001}, {"Title", "散步"}, {"Timestamp", 1767225600}}), true},
        {"other text", textOnly,
         entry({{"UserId", 1001}, {"Title", "散步 "}, {"BabyIds", "12,15"}, {"Timestamp", 1767225600}}),
         false},
        {"other children", textOnly,
         entry({{"UserId", 1001}, {"Title", "散步"}, {"BabyIds", "12"}, {"Timestamp", 1767225600}}), false},
        {"other time", textOnly,
         entry({{"UserId", 1001}, {"Title", "散步"}, {"BabyIds", "12,15"}, {"Timestamp", 1767225660}}),
         false},
        {"a record with pictures", textOnly,
         entry({{"UserId", 1001}, {"Title", "散步"}, {"Pics", pics}, {"Timestamp", 1767225600}}), false},
        {"no Share object", textOnly, nlohmann::json{{"Title", "散步"}}, false},
        {"server id as digits", withPictures, entry({{"UserId", 1001}, {"Pics", pics}, {"ShareId", "7001"}}),
         true},
    };
    // A copy whose server id is no positive integer is not the answer: the record could not be
    // edited or deleted with it.
    for (const nlohmann::json& id : {nlohmann::json("abc"), nlohmann::json(0), nlohmann::json(-3),
                                     nlohmann::json(12.5), nlohmann::json(nullptr), nlohmann::json("")})
        cases.push_back({"bad server id", withPictures,
                         entry({{"UserId", 1001}, {"Pics", pics}, {"ShareId", id}}), false});
    for (const auto& c : cases)
        EXPECT_EQ(isPostedCopy(c.entry, c.key), c.copy) << c.name << " " << c.entry.dump();
}

// An upload answer whose "Id" is no positive integer names no photo: the picture is sent again
// (back to waiting, the transport retry's delay), never marked uploaded with a made-up id.
TEST_F(UploadQueueTest, UploadAnswersWithBadPhotoIdsAreFailedUploads) {
    struct Case {
        const char* name;
        const char* answer;                  // the "Result" object as the server sent it
        std::optional<std::int64_t> stored;  // none: a failed upload
    };
    const std::vector<Case> cases = {
        {"lowest integer", R"({"Id": -9223372036854775808})", std::nullopt},
        {"negative", R"({"Id": -5})", std::nullopt},
        {"zero", R"({"Id": 0})", std::nullopt},
        {"text", R"({"Id": "abc"})", std::nullopt},
        {"digits and text", R"({"Id": "12abc"})", std::nullopt},
        {"missing", R"({"Url": "x"})", std::nullopt},
        {"null", R"({"Id": null})", std::nullopt},
        {"fraction", R"({"Id": 12.5})", std::nullopt},
        {"huge", R"({"Id": 18446744073709551615})", std::nullopt},
        {"huger", R"({"Id": 1e30})", std::nullopt},
        {"result not an object", R"([7])", std::nullopt},
        {"positive", R"({"Id": 4242})", 4242},
        {"positive as digits", R"({"Id": "4243"})", 4243},
    };
    auto& m = DataPostManager::sharedInstance();
    auto handle = database();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string iden = compose("12", 1);
        ASSERT_TRUE(handle->write([&] { pic(iden, 0)->setStatus(Pics::Uploading); }).ok());
        const ApiResult answer(nlohmann::json{{"Status", 200}, {"Result", nlohmann::json::parse(c.answer)}});
        const int steps = m.picRestartsForTesting();
        m.uploadPicSucceeded(pic(iden, 0)->iden(), answer);
        handle->refresh();
        drain();
        if (c.stored) {
            EXPECT_EQ(pic(iden, 0)->status(), Pics::Uploaded);
            EXPECT_EQ(pic(iden, 0)->photoId(), *c.stored);
            EXPECT_EQ(share(iden)->status(), Share::Ready);
        } else {
            EXPECT_EQ(pic(iden, 0)->status(), Pics::Waiting);
            EXPECT_EQ(pic(iden, 0)->photoId(), 0);
            EXPECT_EQ(share(iden)->status(), Share::WaitingForPictures);
        }
        const double delay =
            c.stored ? DataPostManager::kPicNextStepDelay : DataPostManager::kPicTransportRetryDelay;
        advance(delay - 0.01);
        EXPECT_EQ(m.picRestartsForTesting(), steps);
        advance(0.01);
        EXPECT_EQ(m.picRestartsForTesting(), steps + 1);
        EXPECT_TRUE(runUntil([&] { return !m.workerBusyForTesting(); }));
        ASSERT_TRUE(handle->write([&] { return handle->removeAll(); }).ok());
        ASSERT_TRUE(runUntil([&] {
            advance(0.1);
            return !m.shareProcessing && !m.picProcessing && !m.workerBusyForTesting();
        }));
    }
}

TEST_F(UploadQueueTest, NotSignedInNothingIsSentAndSignOutKeepsOnlyWhatTheServerHasNot) {
    const std::string posted = compose("12", 1);
    advance(2.0);
    EXPECT_EQ(server->requestCount(), 0U);
    EXPECT_FALSE(DataPostManager::sharedInstance().picProcessing);
    EXPECT_EQ(pic(posted, 0)->status(), Pics::Waiting);

    signIn();
    DataBaseManager::sharedInstance().startPost();
    ASSERT_TRUE(runUntil([&] { return share(posted)->status() == Share::Posted; }));
    ASSERT_TRUE(runUntil([&] { return !manager()->workerBusyForTesting(); }));
    // Two more the server has not accepted: one waiting for its picture, one it refused.
    const std::string waiting = compose("12", 1);
    const std::string refused = compose("12", 1);
    auto handle = database();
    ASSERT_TRUE(handle->write([&] { share(refused)->setStatus(Share::Refused); }).ok());
    // Before the commits reach the change handler: the clean-up stops it first.
    AppSession::sharedInstance().clearInfo();
    EXPECT_FALSE(DataBaseManager::sharedInstance().hasToken());
    EXPECT_FALSE(share(posted));
    ASSERT_TRUE(share(waiting));
    ASSERT_TRUE(share(refused));
    EXPECT_EQ(share(refused)->status(), Share::Refused);
    EXPECT_EQ(handle->objects<Share>().count(), 2U);
    EXPECT_EQ(handle->objects<Pics>().count(), 2U);
    EXPECT_EQ(handle->objects<Feed>().count(), 2U);
    EXPECT_EQ(pic(waiting, 0)->status(), Pics::Waiting);

    // Signed out, neither chain takes them.
    const auto sent = server->requestCount();
    advance(6.0);
    EXPECT_EQ(server->requestCount(), sent);
    EXPECT_FALSE(manager()->picProcessing);
    EXPECT_FALSE(manager()->shareProcessing);
}

}  // namespace

namespace {

// A server that fails every post is asked again along the queue's back-off, not at the pace of
// the chain, whether its failure is an answer (HTTP 200 carrying status 500: the post is known to
// have failed) or leaves the post unanswered (a server error, whatever its body, or a body that
// cannot be read, so each pass first looks for the server's copy). A lookup that finds none never
// makes the next post come sooner. Once the server recovers, the record goes out once.
TEST_F(UploadQueueTest, AFailingServerIsAskedAlongTheBackOffAndGetsTheRecordOnceItRecovers) {
    struct Case {
        const char* name;
        fixture::ScriptedFailure failure;
        std::vector<std::size_t> looksPerMinute;
    };
    const std::string busy = R"({"Status":500,"Result":"服务器繁忙，请稍后再试"})";
    const std::vector<Case> cases = {
        {"HTTP 200 carrying status 500",
         {.kind = fixture::FailureKind::Status, .status = 200, .body = busy},
         {0, 0, 0, 0}},
        {"HTTP 500 with an envelope", {.kind = fixture::FailureKind::Status, .body = busy}, {13, 1, 1, 1}},
        {"a body that cannot be read", {.kind = fixture::FailureKind::BadJSON}, {13, 1, 1, 1}},
    };
    signIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        title_ = c.name;
        // The server keeps nothing of a failed post.
        auto failure = c.failure;
        failure.times = -1;
        failure.beforeRoute = true;
        server->scriptFailure("Center/Share/addShare", failure);
        const std::size_t postsAtStart = posts();
        const std::size_t looksAtStart = feedReads();
        const std::string iden = compose("12", 0);
        std::vector<std::size_t> postsPerMinute, looksPerMinute;
        for (int minute = 0; minute < 4; ++minute) {
            const std::size_t postsBefore = posts();
            const std::size_t looksBefore = feedReads();
            ASSERT_TRUE(pump().advance(60).ok());
            postsPerMinute.push_back(posts() - postsBefore);
            looksPerMinute.push_back(feedReads() - looksBefore);
        }
        // Five tries 0.1 s apart, then 0.2, 0.4 ... 51.2 s, then one a minute.
        EXPECT_EQ(postsPerMinute, (std::vector<std::size_t>{14, 1, 1, 1}));
        EXPECT_EQ(looksPerMinute, c.looksPerMinute);
        EXPECT_EQ(share(iden)->status(), Share::Ready);
        EXPECT_TRUE(serverCopies(title_).empty());

        server->clearFailures();
        ASSERT_TRUE(pump().advance(61).ok());
        EXPECT_EQ(share(iden)->status(), Share::Posted);
        const auto copies = serverCopies(title_);
        ASSERT_EQ(copies.size(), 1U);
        EXPECT_EQ(share(iden)->shareId(), copies[0].value("ShareId", std::int64_t{0}));
        EXPECT_EQ(posts() - postsAtStart, 18U);
        EXPECT_GE(feedReads(), looksAtStart);
    }
}

// The server keeps each post and then answers it with a server error carrying an envelope, three
// times: a server error is no answer, so the record is looked for before each post again, and the
// server holds it once. An edit answered so is sent again, never given up.
TEST_F(UploadQueueTest, AServerErrorAfterTheServerKeptThePostLeavesOneCopy) {
    signIn();
    const std::string busy = R"({"Status":500,"Result":"服务器繁忙，请稍后再试"})";
    for (const int pictures : {0, 1}) {
        SCOPED_TRACE(pictures);
        title_ = "服务器繁忙 " + std::to_string(pictures);
        server->scriptFailure("Center/Share/addShare",
                              {.kind = fixture::FailureKind::Status, .times = 3, .body = busy});
        const std::string iden = compose("12", pictures);
        auto posted = pump().advanceUntil([&] { return share(iden)->status() == Share::Posted; }, 60);
        ASSERT_TRUE(posted.ok());
        ASSERT_TRUE(posted.value());
        const auto copies = serverCopies(title_);
        ASSERT_EQ(copies.size(), 1U);
        EXPECT_EQ(share(iden)->shareId(), copies[0].value("ShareId", std::int64_t{0}));
        EXPECT_EQ(share(iden)->postUnanswered(), 0);
        server->clearFailures();
    }

    // An edit: the server's error leaves it to be sent again; the server keeps the edited text.
    const std::size_t editsBefore = server->requestsFor("Center/Share/editShare").size();
    const std::int64_t shareId = serverCopies(title_).at(0).value("ShareId", std::int64_t{0});
    server->scriptFailure("Center/Share/editShare",
                          {.kind = fixture::FailureKind::Status, .times = 2, .body = busy});
    title_ = "改过的文字";
    const std::string edit = compose("12", 0, shareId);
    auto edited = pump().advanceUntil([&] { return share(edit)->status() == Share::Posted; }, 60);
    ASSERT_TRUE(edited.ok());
    ASSERT_TRUE(edited.value());
    EXPECT_EQ(server->requestsFor("Center/Share/editShare").size(), editsBefore + 3);
    EXPECT_EQ(serverCopies(title_).size(), 1U);
}

// The answer of a post is lost after the server stored it, and the family has posted 100 newer
// records: the lookup reads back to the record's own time, finds the copy six pages down and
// takes it for the answer.
TEST_F(UploadQueueTest, TheLookupReadsBackToTheRecordsOwnTimeHoweverManyNewerRecordsCameFirst) {
    signIn();
    const double recordTime = std::floor(fnd::Date::now().timeIntervalSince1970()) - 3600;
    int answered = 0;
    for (int i = 1; i <= 100; ++i) {
        json::Value parameters{{"content", "更新的记录 " + std::to_string(i)},
                               {"images", ""},
                               {"type", 1},
                               {"sync", 0},
                               {"tags", ""},
                               {"babyid", "12"},
                               {"height", 0.0},
                               {"weight", 0.0},
                               {"date", ""},
                               {"geoaddr", ""},
                               {"lat", 0.0},
                               {"lng", 0.0},
                               {"sharetime", recordTime + i}};
        API::Center::Share::addShare(parameters)
            ->perform([&](const ApiResult&) { ++answered; }, [&](const APIError&) { ADD_FAILURE(); });
    }
    ASSERT_TRUE(until([&] { return answered == 100; }));
    const std::size_t postsBefore = posts();
    const std::size_t looksBefore = feedReads();
    server->scriptFailure("Center/Share/addShare", {.kind = fixture::FailureKind::CloseMidAnswer});
    const std::string iden = compose("12", 0);
    auto posted = pump().advanceUntil([&] { return share(iden)->status() == Share::Posted; }, 30);
    ASSERT_TRUE(posted.ok());
    ASSERT_TRUE(posted.value());
    EXPECT_EQ(posts(), postsBefore + 1);
    EXPECT_GE(feedReads(), looksBefore + 6);  // pages of 20: the copy is past the 100th record
    const auto copies = serverCopies(title_);
    ASSERT_EQ(copies.size(), 1U);
    EXPECT_EQ(share(iden)->shareId(), copies[0].value("ShareId", std::int64_t{0}));
    EXPECT_EQ(share(iden)->postUnanswered(), 0);
}

// An accepted post whose answer names no usable record id is not written: no record is ever
// stored with server id 0. It counts as unanswered, so the next pass looks for the copy.
TEST_F(UploadQueueTest, AnAnswerWithoutAUsableRecordIdLeavesTheRecordUnansweredNotPostedAsZero) {
    const std::string iden = compose("12", 0);
    auto handle = database();
    ASSERT_TRUE(handle->write([&] { share(iden)->setPostUnanswered(1); }).ok());
    auto& manager = DataPostManager::sharedInstance();
    for (const nlohmann::json& id : {nlohmann::json("abc"), nlohmann::json(0), nlohmann::json(-4),
                                     nlohmann::json(12.5), nlohmann::json(nullptr)}) {
        SCOPED_TRACE(id.dump());
        nlohmann::json result = {{"Title", "不该写入"}, {"AllowEdit", 1}};
        if (!id.is_null()) result["ShareId"] = id;
        manager.postShareSucceeded(iden, ApiResult(nlohmann::json{{"Status", 200}, {"Result", result}}), true,
                                   "12");
        drain();
        EXPECT_EQ(share(iden)->status(), Share::Ready);
        EXPECT_EQ(share(iden)->shareId(), 0);
        EXPECT_EQ(share(iden)->postUnanswered(), 1);
        EXPECT_EQ(share(iden)->title(), title_);
    }
    EXPECT_EQ(headerUpdateCount(), 0U);
    manager.postShareSucceeded(
        iden,
        ApiResult(nlohmann::json{{"Status", 200}, {"Result", {{"ShareId", "9001"}, {"Title", title_}}}}),
        true, "12");
    drain();
    EXPECT_EQ(share(iden)->status(), Share::Posted);
    EXPECT_EQ(share(iden)->shareId(), 9001);
    EXPECT_EQ(share(iden)->postUnanswered(), 0);
}

// A post that provably never left clears its mark, so no lookup can take another record of the
// same text, children and second for it; a failure after which the server may hold the post keeps
// the mark.
TEST_F(UploadQueueTest, APostThatNeverLeftIsNotLookedUpAndOneThatMayHaveArrivedIs) {
    using net::URLErrorCode;
    struct Case {
        const char* name;
        fnd::Error error;
        bool mayHaveArrived;
    };
    const std::vector<Case> cases = {
        {"connection refused", net::makeURLError(URLErrorCode::CannotConnectToHost), false},
        {"host not found", net::makeURLError(URLErrorCode::CannotFindHost), false},
        {"no network", net::makeURLError(URLErrorCode::NotConnectedToInternet), false},
        {"bad address", net::makeURLError(URLErrorCode::BadURL), false},
        {"plain http refused", net::makeURLError(URLErrorCode::SecureConnectionRequired), false},
        {"cancelled before it started", net::markedNotSent(net::makeURLError(URLErrorCode::Cancelled)),
         false},
        {"timed out waiting for a connection", net::markedNotSent(net::makeURLError(URLErrorCode::TimedOut)),
         false},
        {"timed out waiting for the answer", net::makeURLError(URLErrorCode::TimedOut), true},
        {"connection lost", net::makeURLError(URLErrorCode::NetworkConnectionLost), true},
        {"cancelled on the way", net::makeURLError(URLErrorCode::Cancelled), true},
        {"answer cut off", net::makeUnreadableDataError("cut"), true},
    };
    const std::string iden = compose("12", 0);
    auto handle = database();
    auto& manager = DataPostManager::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(handle->write([&] { share(iden)->setPostUnanswered(1); }).ok());
        manager.postShareFailed(iden,
                                APIError{std::nullopt, std::nullopt, std::nullopt, c.error, std::nullopt});
        drain();
        EXPECT_EQ(share(iden)->postUnanswered(), c.mayHaveArrived ? 1 : 0);
        EXPECT_EQ(share(iden)->status(), Share::Ready);
    }

    // For real: the server is gone, so the connection is refused; the mark goes and no feed is read.
    ASSERT_TRUE(handle->write([&] { share(iden)->setPostUnanswered(0); }).ok());
    signIn();
    const std::size_t looks = feedReads();
    const int passes = manager.shareRestartsForTesting();
    server->stop();
    DataBaseManager::sharedInstance().startPost();
    ASSERT_TRUE(pump().advance(2).ok());
    EXPECT_GT(manager.shareRestartsForTesting(), passes);
    EXPECT_EQ(share(iden)->postUnanswered(), 0);
    EXPECT_EQ(share(iden)->status(), Share::Ready);
    EXPECT_EQ(feedReads(), looks);
}

}  // namespace

namespace {

// Another program holds the store locked when the app starts (a second start on the same
// home, a tool reading it): nothing is taken meanwhile, the set-up is tried again in the same
// run, and once the lock is gone the interrupted picture is put back and every waiting record
// goes up, once, without waiting for the next launch.
TEST_F(UploadQueueTest, AStoreLockedAtStartIsSetUpOnceFreeAndItsRecordsGoUpInTheSameRun) {
    std::string ready, interrupted;
    {
        db::Database::setDefaultConfiguration(DataBaseManager::makeConfiguration());
        auto handle = db::Database::open();
        ASSERT_TRUE(handle.ok()) << handle.error().message;
        ready = compose("12", 0, 0, {}, handle.value());
        interrupted = compose("12", 1, 0, {}, handle.value());
        auto pic = handle.value()->objectForPrimaryKey<Share>(interrupted)->picAt(0);
        ASSERT_TRUE(handle.value()->write([&] { pic->setStatus(Pics::Uploading); }).ok());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(DataBaseManager::makeConfiguration().path.c_str(), &other,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    signIn();
    auto& owner = DataBaseManager::sharedInstance();
    EXPECT_FALSE(owner.hasToken());
    EXPECT_FALSE(owner.isReady());
    EXPECT_TRUE(owner.retryPendingForTesting());
    owner.startPost();
    const auto before = server->requestCount();
    advance(3 * DataBaseManager::kStoreRetryDelay);  // tried again, locked every time
    EXPECT_EQ(server->requestCount(), before);
    EXPECT_FALSE(owner.isReady());
    EXPECT_TRUE(owner.retryPendingForTesting());

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    advance(DataBaseManager::kStoreRetryDelay);
    EXPECT_TRUE(owner.isReady());
    EXPECT_TRUE(owner.hasToken());
    ASSERT_TRUE(runUntil([&] {
        advance(0.1);
        return share(ready)->status() == Share::Posted && share(interrupted)->status() == Share::Posted;
    }));
    EXPECT_EQ(uploads(), 1U);
    EXPECT_EQ(posts(), 2U);
    EXPECT_EQ(server->sharesForTesting().size(), 2U);
}

// The set-up puts back what was left half sent, but never the picture the queue is sending: a
// later set-up (a sign-in again after a sign-out) leaves it to its upload, which goes once.
TEST_F(UploadQueueTest, ALaterSetUpLeavesAPictureThisRunIsSendingToItsUpload) {
    signIn();
    const std::string photo = addPhoto();
    library->setImageAnswer(photo, media::ImageAnswer::Never);  // held at its read, at 1
    const std::string iden = compose("12", 1, 0, {photo});
    // Its read asked for, and so its time-out set, before the clock moves.
    ASSERT_TRUE(runUntil(
        [&] { return pic(iden, 0)->status() == Pics::Uploading && !manager()->workerBusyForTesting(); }));
    AppSession::sharedInstance().clearInfo();
    EXPECT_FALSE(DataBaseManager::sharedInstance().hasToken());
    signIn();
    DataBaseManager::sharedInstance().setupDatabase();  // the set-up a sign-in runs
    DataBaseManager::sharedInstance().startPost();
    EXPECT_TRUE(DataBaseManager::sharedInstance().hasToken());
    EXPECT_EQ(pic(iden, 0)->status(), Pics::Uploading);

    // The read gives up past its time and the picture waits; once the hung read has come back
    // after all, the picture goes up on its next read.
    library->setImageAnswer(photo, media::ImageAnswer::FinalOnly);
    ASSERT_TRUE(runUntil([&] { return !manager()->workerBusyForTesting(); }));
    advance(DataPostManager::kPhotoRequestTimeout);
    ASSERT_TRUE(runUntil([&] { return pic(iden, 0)->status() == Pics::Waiting; }));
    std::vector<media::ImageRequestId> reads;
    for (const auto& request : library->requests())
        if (request.localIdentifier == photo) reads.push_back(request.id);
    ASSERT_EQ(reads.size(), 1U);
    ASSERT_TRUE(library->answerImageRequest(reads[0], media::ImageAnswer::FinalOnly));
    advance(DataPostManager::kSlowPhotoRetryDelay);
    ASSERT_TRUE(runUntil([&] {
        advance(0.5);
        return share(iden)->status() == Share::Posted;
    }));
    EXPECT_EQ(uploads(), 1U);
    EXPECT_EQ(posts(), 1U);
}

}  // namespace

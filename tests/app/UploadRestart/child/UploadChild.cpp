// The application's upload side as a process of its own, for the restart test to kill:
//
//   upload_restart_child compose HOME SETTINGS BASE_URL PHOTOS TOKEN USER_ID
//   upload_restart_child resume  HOME SETTINGS BASE_URL PHOTOS
//
// "compose" signs the member in and stores the test's records with their pictures, as the
// composer does; "resume" starts the way a relaunch does, with what HOME holds. Both then set the
// store up, become active and run the main loop until every record is posted and every picture
// uploaded, and exit 0. A record is told apart by its text (sent as the post's content and kept
// as its address); the pictures are the photo folder's files "<record text>-<n>.jpg".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Reusable/AppSession.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Feed.h"
#include "Reusable/Pics.h"
#include "Reusable/Settings.h"
#include "Reusable/Share.h"
#include "Reusable/User.h"
#include "UploadRestartRecords.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "net/Reachability.h"
#include "photos/FolderPhotoLibrary.h"
#include "ui/Application.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "upload_restart_child: %s\n", message.c_str());
    std::fflush(stderr);
    return 2;
}

fnd::Status compose(const std::string& token, std::int64_t userId) {
    AppSession::sharedInstance().setUser(
        User::initWithJson(json::Value{{"UserId", userId}, {"UserNick", "妈妈"}, {"Auth", token}}));
    auto handle = database();
    if (!handle) return fnd::makeError("child", 1, "the store did not open");
    // One transaction, so the queue sees every record at once and in their order.
    return handle->write([&]() -> fnd::Status {
        double created = 0;
        for (const auto& r : uploadrestart::records()) {
            auto share = std::make_shared<Share>();
            share->setStatus(r.pictures > 0 ? Share::WaitingForPictures : Share::Ready);
            share->setBabyIds(r.babyIds);
            share->setTitle(r.text);
            // The answer of a post replaces the title; the address stays, so the test finds it.
            share->setAddr(r.text);
            share->setType(1);
            share->setCreatedAt(fnd::Date::now().addingTimeInterval(created += 0.001));
            for (int i = 0; i < r.pictures; ++i) {
                auto pic = std::make_shared<Pics>();
                pic->setStatus(Pics::Waiting);
                pic->setAssetsId(
                    media::FolderPhotoLibrary::localIdentifierForPath(uploadrestart::photoFile(r, i)));
                pic->setCreatedAt(fnd::Date::now().addingTimeInterval(created += 0.001));
                pic->setOwner(share);
                VELMOR_TRY(share->pics().append(pic));
            }
            auto feed = std::make_shared<Feed>();
            feed->setShare(share);
            VELMOR_TRY(handle->add(feed));
        }
        return {};
    });
}

bool everythingSent() {
    auto handle = database();
    if (!handle) return false;
    auto shares = handle->objects<Share>("status != 2");
    auto pics = handle->objects<Pics>("status != 2");
    return shares.ok() && pics.ok() && shares.value().count() == 0 && pics.value().count() == 0 &&
           handle->objects<Share>().count() == uploadrestart::records().size();
}

}  // namespace

int main(int argc, char** argv) {
    const bool composing = argc == 8 && std::strcmp(argv[1], "compose") == 0;
    if (!composing && !(argc == 6 && std::strcmp(argv[1], "resume") == 0))
        return fail("usage: compose|resume HOME SETTINGS BASE_URL PHOTOS [TOKEN USER_ID]");
    fnd::Paths::setHome(argv[2]);
    (void)fnd::RunLoop::main();  // this thread is the main thread

    auto settings = Settings::loadFromFile(argv[3]);
    if (!settings.ok()) return fail(settings.error().message);
    settings.value().apiBaseURL = argv[4];
    Settings::install(settings.value());
    // The loopback server is always there; a real probe of the settings' host would cancel uploads.
    AppSession::setReachabilityFactoryForTesting([] { return net::Reachability::scriptedForTesting(); });

    auto library = media::FolderPhotoLibrary::open(argv[5]);
    if (!library.ok()) return fail(library.error().message);
    media::PhotoLibrary::install(library.value());
    DataBaseManager::installSessionHooks();

    if (composing) {
        if (auto s = compose(argv[6], std::atoll(argv[7])); !s.ok()) return fail(s.error().message);
    }
    if (!AppSession::sharedInstance().isSignedIn()) return fail("no member is signed in");
    // What a launch does: the main screen sets the store up, then the application becomes active.
    (void)DataBaseManager::sharedInstance();
    // Nothing has started the queue yet, so a picture still "being uploaded" is one the set-up
    // left unrepaired.
    {
        auto handle = database();
        auto interrupted = handle ? handle->objects<Pics>("status == 1")
                                  : fnd::Result<db::Results>(fnd::makeError("child", 1, "no store"));
        if (!interrupted.ok() || interrupted.value().count() > 0)
            return fail("an interrupted upload was not repaired at set-up");
    }
    fnd::NotificationCenter::defaultCenter().post(ui::kApplicationDidBecomeActiveNotification);

    auto& loop = fnd::RunLoop::main();
    while (!everythingSent()) {
        loop.runUntilIdle();
        loop.waitForWork(0.02);
    }
    std::printf("done\n");
    std::fflush(stdout);
    // Background workers may still be winding down; nothing of theirs is needed any more.
    std::_Exit(0);
}

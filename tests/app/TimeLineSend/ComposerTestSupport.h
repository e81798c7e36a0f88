// The composers' test world: the mother signed in over the fixture server, the local
// store open, the application delegate installed, a scripted photo library and the
// "babyHome/" route recorded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "RecordListTest.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Feed.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "db/Database.h"
#include "driving/UiDriver.h"
#include "foundation/NotificationCenter.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "services/Analytics.h"
#include "ui/Application.h"
#include "ui/Router.h"

// Builds the shared fixture for composer tests: SetUp installs a delegate, a scripted photo
// library, scripted analytics and a route handler, and the helpers then drive a composer against
// them. A test makes assets with photo or photos, passes them to open, and gets the settled screen
// back, while the navigation controller around it stays in a member for later checks. Outcomes are
// read from stored feeds, recorded analytics names, opened routes and refused child ids. A derived
// fixture that overrides SetUp must run this one first, because photo and the event helpers
// dereference pointers assigned there.
class ComposerTest : public RecordListTest {
protected:
    void SetUp() override {
        RecordListTest::SetUp();
        AppSession::sharedInstance().userInfo = json::Value{{"AvatarUrl", "http://127.0.0.1/a.jpg"}};
        delegate = std::make_shared<AppDelegate>();
        ui::Application::shared().setDelegate(delegate);
        // The lambda reads the window member when it is called, so a window replaced during a test
        // is picked up.
        ToolUntil::setWindowProvider([this] { return window; });
        library = media::ScriptedPhotoLibrary::installed();
        analytics = services::ScriptedAnalytics::installed();
        ui::Router::shared().setNavigationControllerProvider([this] { return tab(0); });
        (void)ui::Router::shared().registerHandler(
            "babyHome/:babyid", [this](const std::string& url, const ui::RouteParameters&) {
                // Returning true reports the route as handled; the full URL is kept, so a test can
                // compare "babyHome/501" exactly.
                opened.push_back(url);
                return true;
            });
        refused = fnd::NotificationCenter::defaultCenter().addObserver(
            "refuseBabyHomeWithBabyId", [this](const fnd::Notification& n) {
                // The cast is unchecked, so whoever posts this notification must attach a
                // std::string; a null object is recorded as an empty id.
                auto id = std::static_pointer_cast<std::string>(n.object);
                refusedIds.push_back(id ? *id : std::string());
            });
    }

    // The default date is midnight UTC; passing std::nullopt makes an asset without a creation
    // date. The pixel size is set apart from the picture, which stays 40 by 30 whatever width and
    // height say.
    media::AssetPtr photo(const std::string& id, int width = 1200, int height = 1600,
                          std::optional<fnd::Date> created = fnd::Date(1462233600) /* 2016-05-03 */) {
        media::ScriptedAsset asset;
        asset.localIdentifier = id;
        asset.pixelWidth = width;
        asset.pixelHeight = height;
        asset.creationDate = created;
        asset.image = gfx::Image::filled(ui::Color::fromHex("56C4ED"), {40, 30});
        return library->addAsset(asset);
    }
    std::vector<PickerAsset> photos(int count) {
        std::vector<PickerAsset> list;
        for (int i = 0; i < count; ++i) {
            std::string name = "P";  // appended, not added to the literal: GCC 12 warns falsely
            // The counter runs on across calls, so photos(2) followed by photos(1) yields P1, P2
            // and then P3, with no identifier reused within a test.
            name += std::to_string(next++);
            list.emplace_back(photo(name));
        }
        return list;
    }

    // Opens the composer as the screen of `entry` would, and lets it settle.
    std::shared_ptr<TimeLineSendViewController> open(composer::ComposerOpening opening) {
        navigation = composer::openComposer(tab(0), opening);
        if (!navigation) return nullptr;
        // Half a second on the test clock lets the presentation finish before the composer is
        // looked up.
        advance(0.5);
        drain();
        return composer::composerIn(*navigation);
    }
    std::shared_ptr<TimeLineSendViewController> open(composer::ComposerEntry entry,
                                                     std::vector<PickerAsset> assets = {}) {
        composer::ComposerOpening opening;
        opening.entry = entry;
        opening.assets = std::move(assets);
        return open(opening);
    }
    // Until the preset child's check has been answered.
    void answered(const TimeLineSendViewController& screen) {
        // A failed assertion leaves only this helper, so the calling test carries on after a
        // timeout.
        ASSERT_TRUE(runUntil([&] {
            drain();
            return !screen.isCheckingChild();
        }));
    }
    void type(TimeLineSendViewController& screen, const std::string& text) {
        screen.descTextView.lock()->setText(text);
    }
    // The records of this device, newest first.
    std::vector<std::shared_ptr<Share>> records() {
        std::vector<std::shared_ptr<Share>> list;
        auto handle = DataBaseManager::sharedInstance().database();
        auto feeds = handle->objects("Feed");
        // A failed query gives the same empty list as a store without records.
        if (!feeds.ok()) return list;
        for (std::size_t i = 0; i < feeds.value().count(); ++i) {
            auto feed = std::dynamic_pointer_cast<Feed>(feeds.value().at(i));
            // Inserting at the front reverses the query's order: feeds A, B come back as B, A.
            // Feeds without a share are skipped.
            if (feed && feed->share()) list.insert(list.begin(), feed->share());
        }
        return list;
    }
    std::vector<std::string> events() const { return analytics->eventNames(); }
    long countEvent(const std::string& name) const {
        // One local copy supplies both iterators, which must belong to the same vector.
        const auto names = analytics->eventNames();
        return std::count(names.begin(), names.end(), name);
    }
    bool sawEvent(const std::string& name) const {
        const auto names = analytics->eventNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    static ChildRow child(const std::string& id, const std::string& name) {
        return {{"BabyId", json::Value(id)}, {"BabyName", json::Value(name)}};
    }

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<media::ScriptedPhotoLibrary> library;
    std::shared_ptr<services::ScriptedAnalytics> analytics;
    // Filled by open; a test that presents another page itself has to assign it before using
    // helpers that read it.
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<std::string> opened;
    std::vector<std::string> refusedIds;
    fnd::ObserverToken refused;
    int next = 1;
};

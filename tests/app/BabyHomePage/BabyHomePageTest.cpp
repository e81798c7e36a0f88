// A child's page over the fixture server, driven as a member drives it: opened by its route,
// paged to the end, reminding relatives, commenting, liking the child, switching child, records
// composed on the device, and the child's settings with their confirmations.
#include <set>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Picker/AssetCell.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PhotoPickerController.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Constants.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Share.h"
#include "ViewControllers/Baby/NoChildViewController.h"
#include "ViewControllers/BabyHome/BabyHomeDataSource.h"
#include "ViewControllers/BabyHome/BabyHomeHeaderView.h"
#include "ViewControllers/BabyHome/BabyHomeMerge.h"
#include "ViewControllers/BabyHome/BabyHomeModel.h"
#include "ViewControllers/BabyHome/BabyHomeSettingViewController.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/BabyHome/BabyNode/BabyContentNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeLikeCommentNode.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "driving/UiDriver.h"
#include "foundation/UserDefaults.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "ui/AlertController.h"
#include "ui/Device.h"
#include "ui/Hud.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Router.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

bool hasField(const fixture::RecordedRequest& r, const std::string& key) {
    for (const auto& [k, v] : r.form)
        if (k == key) return true;
    return false;
}

class BabyHomePageTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        registerListFrameworkNibs();
        signIn(1001);
        DataBaseManager::sharedInstance().setupDatabase();
        // The guides are shown once; these tests start past them unless they ask otherwise.
        fnd::UserDefaults::standard().setString(BabyHomeViewController::kGuideShownKey, "1");
        URLNavigationMap::registerRoutes();
        ui::Router::shared().setNavigationControllerProvider([this] { return tab(0); });
    }

    std::shared_ptr<BabyHomeViewController> open(const std::string& id) {
        EXPECT_TRUE(ui::Router::shared().push("babyHome/" + id, false));
        drain();
        auto page = std::dynamic_pointer_cast<BabyHomeViewController>(tab(0)->topViewController());
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        EXPECT_TRUE(
            until([&] { return page->babyHomeDataSource()->hasContent() && page->babyHomeHeader(); }));
        settle();
        return page;
    }
    std::size_t rows(const BabyHomeViewController& page) { return page.babyHomeDataSource()->feeds().size(); }
    // The first screen of what is presented over the tabs.
    template <class T>
    std::shared_ptr<T> presentedScreen() {
        auto shown =
            std::dynamic_pointer_cast<ui::NavigationController>(shell->tabs->presentedViewController());
        if (!shown || shown->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<T>(shown->viewControllers().front());
    }
    void dismissPresented() {
        shell->tabs->dismiss(false);
        drain();
    }
    std::shared_ptr<ui::View> guide() { return window->viewWithTag(guideViewTag); }

    harness::UiDriver driver{window};
};

TEST_F(BabyHomePageTest, OwnChildOpensByRouteWithItsHeaderAndPagesToTheEndOnce) {
    auto page = open("501");
    ASSERT_TRUE(page);
    auto first = server->requestsFor("Center/Feed/getBabyFeed");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(requestField(first.front(), "babyid"), "501");
    EXPECT_EQ(requestField(first.front(), "limit"), "10");
    auto header = page->babyHomeHeader();
    EXPECT_EQ(header->tag(), 100);
    EXPECT_EQ(header->isMyBaby(), "1");
    EXPECT_EQ(header->babyId(), 501);
    EXPECT_EQ(page->currentTitleLabel()->text(), "小雨");
    auto m = page->babyHomeModel();
    EXPECT_EQ(header->recordBtn()->currentTitle(), "记录 " + std::to_string(m->count()));
    EXPECT_EQ(header->happyBtn()->currentTitle().rfind("成长值 ", 0), 0u);
    EXPECT_FALSE(page->navigationItem().rightBarButtonItems.empty()) << "the more button";
    // The child's avatar, and the notice strip's when it shows, come from their addresses: the
    // placeholder (a bundle picture, so it has a name) gives way to the downloaded picture.
    auto loaded = [](const std::shared_ptr<ui::ImageView>& v) {
        return v->image() && v->imageName().empty();
    };
    EXPECT_EQ(header->avaterImageView()->imageURL(), json::getString(m->babyInfo(), "AvatarUrl"));
    EXPECT_TRUE(until([&] {
        return loaded(header->avaterImageView()) &&
               (header->tipBtn()->isHidden() || loaded(header->tipAvaterImageView()));
    }));
    ASSERT_GT(m->count(), 10) << "the sample child pages";

    for (int guard = 0; guard < 10 && !m->finished(); ++guard) {
        const auto offset = m->offset();
        page->loadMoreControlDidLoadMore(*page->loadmoreControl());
        ASSERT_TRUE(until([&] { return m->offset() > offset; }));
        settle();
    }
    EXPECT_TRUE(m->finished());
    std::set<std::int64_t> ids;
    for (const auto& f : page->babyHomeDataSource()->feeds()) ids.insert(f->share()->shareId());
    EXPECT_EQ(static_cast<std::int64_t>(ids.size()), m->count());
    EXPECT_EQ(rows(*page), ids.size()) << "no record twice";
    EXPECT_EQ(page->tableViewAs()->numberOfRows(0), m->count());
    // Newest first.
    const auto& feeds = page->babyHomeDataSource()->feeds();
    for (std::size_t i = 1; i < feeds.size(); ++i)
        EXPECT_GE(feeds[i - 1]->share()->timestamp(), feeds[i]->share()->timestamp());
}

TEST_F(BabyHomePageTest, AFirstPageThatHoldsTheWholeFeedAsksForNoMore) {
    // The second opening is answered from the stored first page before the network answers:
    // the footer made for the stored page must still learn that the feed has ended.
    for (int opening = 0; opening < 2; ++opening) {
        auto page = open("503");
        ASSERT_TRUE(page);
        auto m = page->babyHomeModel();
        ASSERT_TRUE(until([&] { return m->offset() == m->limit(); }));
        settle();
        ASSERT_LE(m->count(), m->limit()) << "the sample child has a short feed";
        EXPECT_TRUE(m->finished());
        auto footer = page->loadmoreControl();
        ASSERT_TRUE(footer);
        EXPECT_TRUE(footer->bFull()) << "opening " << opening;
        EXPECT_FALSE(footer->labelInfo()->isHidden());
        // Pulling well past the end asks for nothing.
        auto table = page->tableViewAs()->view();
        table->setContentOffset({0, table->contentSize().height + 100});
        footer->scrollViewDidScroll(*table);
        settle();
        for (const auto& r : server->requestsFor("Center/Feed/getBabyFeed"))
            EXPECT_EQ(requestField(r, "offset"), "0");
        tab(0)->popViewController(false);
        drain();
    }
}

TEST_F(BabyHomePageTest, TheBarShowsTheMoreButtonAtOnceAndItsArrowFollowsTheBarsTint) {
    auto page = open("501");
    ASSERT_TRUE(page);
    // Set after the first page came: the bar shows it without the page appearing again, and a
    // finger reaches it there.
    auto more = driver.findById("babyHome.more");
    ASSERT_TRUE(more);
    EXPECT_TRUE(more->isDescendantOf(tab(0)->navigationBar().get()));
    ASSERT_TRUE(driver.tapById("babyHome.more").ok());
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<BabyHomeSettingViewController>(tab(0)->topViewController()));
    tab(0)->popViewController(false);
    drain();
    // Over the cover the arrow is white; scrolled until the bar is white, it is black.
    auto back = std::dynamic_pointer_cast<ui::Button>(driver.findById("babyHome.back"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->imageRenderingMode(), ui::ImageRenderingMode::AlwaysTemplate);
    EXPECT_EQ(back->tintColor(), ui::Color::fromHex("ffffff"));
    auto table = page->tableViewAs()->view();
    table->setContentOffset({0, 400});
    drain();
    EXPECT_EQ(page->alphaValue, 1);
    EXPECT_EQ(back->tintColor(), ui::Color::rgba(0, 0, 0));
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Button>(more)->tintColor(), ui::Color::rgba(0, 0, 0));
}

TEST_F(BabyHomePageTest, AFailedReloadOverRowsAlertsWithAText) {
    // An HTTP 500 on the feed while rows show: the alert names the failure, never blank.
    auto page = open("501");
    ASSERT_TRUE(page);
    server->scriptFailure("Center/Feed/getBabyFeed", {fixture::FailureKind::Status, 500});
    page->refresh();
    ASSERT_TRUE(until([&] { return driver.visibleAlert() != nullptr; }));
    auto alert = driver.visibleAlert();
    EXPECT_FALSE(alert->message().value_or("").empty());
    EXPECT_TRUE(page->babyHomeDataSource()->hasContent()) << "the rows stay";
    ASSERT_TRUE(driver.tapAlertAction("确定").ok());
}

TEST_F(BabyHomePageTest, AChildWithoutRecordsShowsTheEmptyRowAndAPushOpensItsPage) {
    // Every child of the sample family has records: a child of the mother's own, added now.
    std::string added;
    API::Center::Baby::addBaby(
        json::Value{{"name", "小米"}, {"birthday", "2025-10-01"}, {"gender", "1"}, {"usertype", "1"}})
        ->perform([&](const ApiResult& r) { added = json::getString(r.result, "BabyId"); },
                  [&](const APIError&) { added = "failed"; });
    ASSERT_TRUE(until([&] { return !added.empty(); }));
    ASSERT_NE(added, "failed");
    auto page = open(added);
    ASSERT_TRUE(page);
    EXPECT_EQ(rows(*page), 0u);
    EXPECT_EQ(page->tableViewAs()->numberOfRows(0), 1);
    auto node = page->tableViewAs()->nodeForRow(ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->className(), "BabyHomeEmptyCellNode");
}

TEST_F(BabyHomePageTest, NotificationsSwitchChildUpdateNumbersAndClearTheTip) {
    auto page = open("501");
    ASSERT_TRUE(page);
    auto& center = fnd::NotificationCenter::defaultCenter();
    const auto loads = server->requestsFor("Center/Feed/getBabyFeed").size();
    center.post("refuseBabyHomeWithBabyId", std::make_shared<std::string>("501"));
    settle();
    EXPECT_EQ(server->requestsFor("Center/Feed/getBabyFeed").size(), loads) << "its own child: no reload";

    center.post("babyHeaderUpdate", nullptr,
                json::Value{{"babyid", "12,501"},
                            {"FeedCount", 9},
                            {"HappinessNum", 77},
                            {"Rank", 3},
                            {"Height", 0},
                            {"Weight", 0}});
    center.post("babyHeaderUpdate", nullptr,
                json::Value{{"babyid", "50"},
                            {"FeedCount", 1},
                            {"HappinessNum", 1},
                            {"Rank", 1},
                            {"Height", 1},
                            {"Weight", 1}});
    settle();
    auto header = page->babyHomeHeader();
    EXPECT_EQ(header->recordBtn()->currentTitle(), "记录 9");
    EXPECT_EQ(header->happyBtn()->currentTitle(), "成长值 77");
    EXPECT_EQ(header->rankBtn()->currentTitle(), "排名 3");
    EXPECT_EQ(header->descBtn()->currentTitle(), "快去记录身高体重吧");

    page->babyHomeModel()->setNotice(json::Value{{"Count", 2}});
    page->tableViewAs()->setTableHeaderView(page->createHeader());
    EXPECT_FALSE(page->babyHomeHeader()->tipBtn()->isHidden());
    center.post("tipChange", std::make_shared<json::Value>(503));
    EXPECT_FALSE(page->babyHomeHeader()->tipBtn()->isHidden()) << "another child's notices";
    center.post("tipChange", std::make_shared<json::Value>(501));
    EXPECT_TRUE(page->babyHomeHeader()->tipBtn()->isHidden());

    // Another child: the page becomes that child's, its database watch with it.
    center.post("refuseBabyHomeWithBabyId", std::make_shared<std::string>("503"));
    ASSERT_TRUE(until([&] { return json::getInt64(page->babyHomeModel()->babyInfo(), "BabyId") == 503; }));
    settle();
    EXPECT_EQ(requestField(server->requestsFor("Center/Feed/getBabyFeed").back(), "babyid"), "503");
    EXPECT_EQ(page->babyId(), "503");
    EXPECT_EQ(page->babyHomeHeader()->isMyBaby(), "0");
}

TEST_F(BabyHomePageTest, ARecordDeletedOnTheServerCountsDownTheHeadersRecords) {
    auto page = open("501");
    ASSERT_TRUE(page);
    auto m = page->babyHomeModel();
    const auto count = m->count();
    ASSERT_GT(count, 1);
    std::shared_ptr<BabyHomeCellNode> own;
    std::int64_t shareId = 0;
    const auto& feeds = page->babyHomeDataSource()->feeds();
    for (std::size_t i = 0; i < feeds.size() && !own; ++i) {
        auto record = feeds[i]->share();
        if (!record || record->allowDel() < 1 || record->shareId() < 1) continue;
        page->tableViewAs()->scrollToRow(ui::IndexPath::forRow(static_cast<std::int64_t>(i), 0),
                                         ui::TableViewScrollPosition::Top, false);
        drain();
        own = std::dynamic_pointer_cast<BabyHomeCellNode>(
            page->tableViewAs()->nodeForRow(ui::IndexPath::forRow(static_cast<std::int64_t>(i), 0)));
        shareId = record->shareId();
    }
    ASSERT_TRUE(own) << "an own record of the sample child";
    own->deleteShare(shareId);
    ASSERT_TRUE(until([&] { return m->count() == count - 1; }));
    settle();
    EXPECT_EQ(page->babyHomeHeader()->recordBtn()->currentTitle(), "记录 " + std::to_string(count - 1));

    // An accepted record's announcement sets the count that the next deletion counts down from.
    fnd::NotificationCenter::defaultCenter().post("babyHeaderUpdate", nullptr,
                                                  json::Value{{"babyid", "501"},
                                                              {"FeedCount", 40},
                                                              {"HappinessNum", 1},
                                                              {"Rank", 1},
                                                              {"Height", 0},
                                                              {"Weight", 0}});
    settle();
    EXPECT_EQ(m->count(), 40);
    EXPECT_EQ(page->babyHomeHeader()->recordBtn()->currentTitle(), "记录 40");
    page->recordDeletedOnServer();
    EXPECT_EQ(page->babyHomeHeader()->recordBtn()->currentTitle(), "记录 39");
}

TEST_F(BabyHomePageTest, RemindingRelativesOfOwnAndOfARelativesChild) {
    auto page = open("501");
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver.tap(page->babyHomeHeader()->hurryUpBtn()).ok());
    ASSERT_TRUE(until([&] { return !page->familyListArray().empty(); }));
    settle();
    EXPECT_NEAR(page->maskView()->alpha(), 0.7, 1e-9);
    const auto relatives = page->familyListArray().size();
    EXPECT_EQ(page->remarkTableView()->frame().height(), std::min<double>(250, 50.0 * relatives));
    // A row reminds that relative and closes the list.
    page->didSelectRow(*page->remarkTableView(), ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(until([&] { return !ui::Hud::history().empty(); }));
    auto sent = server->requestsFor("Home/Index/remindFriend").back();
    EXPECT_EQ(requestField(sent, "babyid"), "501");
    EXPECT_EQ(requestField(sent, "userid"), json::getString(page->familyListArray()[0], "UserId"));
    EXPECT_EQ(page->maskView()->alpha(), 0);
    ASSERT_FALSE(ui::Hud::history().empty());
    EXPECT_EQ(ui::Hud::history().back().text, "提醒成功");

    // The page leaves: its views leave the window with it.
    (void)tab(0)->popViewController(false);
    drain();
    EXPECT_FALSE(page->maskView()->superview());

    // A relative's child: one reminder for the child, no list.
    auto other = open("503");
    ASSERT_TRUE(other);
    const auto before = server->requestsFor("Home/Index/remindFriend").size();
    ASSERT_TRUE(driver.tap(other->babyHomeHeader()->hurryUpBtn()).ok());
    ASSERT_TRUE(until([&] { return server->requestsFor("Home/Index/remindFriend").size() > before; }));
    auto childOnly = server->requestsFor("Home/Index/remindFriend").back();
    EXPECT_EQ(requestField(childOnly, "babyid"), "503");
    EXPECT_FALSE(hasField(childOnly, "userid"));
    EXPECT_TRUE(server->requestsFor("Home/Index/getFamilyList").size() == 1);
}

TEST_F(BabyHomePageTest, CommentsPostOnceKeepTheirRecordAndAFailureKeepsTheText) {
    auto page = open("501");
    ASSERT_TRUE(page);
    auto feed = page->babyHomeDataSource()->feeds().front();
    auto row = page->tableViewAs()->nodeForRow(ui::IndexPath::forRow(0, 0));
    page->openCommentInput(feed, row, nullptr);
    drain();
    EXPECT_FALSE(page->isTextInputbarHidden());
    (void)driver.typeText("真棒");
    page->sendCommend();
    page->sendCommend();  // a second send while the first is on its way
    // The list is rebuilt before the answer: the comment still joins its own record.
    page->refresh();
    ASSERT_TRUE(until([&] { return !page->isSendingComment(); }));
    settle();
    EXPECT_EQ(server->requestsFor("Common/Comment/post").size(), 1u);
    auto post = server->requestsFor("Common/Comment/post").back();
    EXPECT_EQ(requestField(post, "itemid"), std::to_string(feed->share()->shareId()));
    EXPECT_EQ(requestField(post, "content"), "真棒");
    EXPECT_FALSE(hasField(post, "replyid"));
    ASSERT_GT(feed->comment().size(), 0u);
    EXPECT_EQ(feed->comment().atAs<Comment>(feed->comment().size() - 1)->content(), "真棒");
    EXPECT_TRUE(page->isTextInputbarHidden());

    server->scriptFailure("Common/Comment/post", {fixture::FailureKind::Status, 500});
    auto again = page->babyHomeDataSource()->feeds().front();
    page->openCommentInput(again, page->tableViewAs()->nodeForRow(ui::IndexPath::forRow(0, 0)), nullptr);
    drain();
    (void)driver.typeText("再来");
    page->sendCommend();
    ASSERT_TRUE(until([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(page->textView()->text(), "再来");
}

TEST_F(BabyHomePageTest, LikingTheChildAnimatesAndWritesTheGrowthValue) {
    auto page = open("501");
    ASSERT_TRUE(page);
    auto like = page->babyHomeHeader()->zanBtn();
    ASSERT_TRUE(driver.tap(like).ok());
    settle(0.3);
    ASSERT_TRUE(until([&] { return !server->requestsFor("Common/Favorite/babyPraise").empty(); }));
    EXPECT_EQ(requestField(server->requestsFor("Common/Favorite/babyPraise").back(), "babyid"), "501");
    settle();
    EXPECT_EQ(like->imageForState(ui::ControlState::Normal), gfx::Image::named("like04"));
    EXPECT_EQ(page->babyHomeHeader()->happyBtn()->currentTitle().rfind("成长值 ", 0), 0u);
}

TEST_F(BabyHomePageTest, ARecordWrittenForTheChildAppearsAtItsTime) {
    auto page = open("501");
    ASSERT_TRUE(page);
    const auto before = rows(*page);
    // The member has scrolled a little: the load-more footer stands where the list ends.
    auto table = page->tableViewAs()->view();
    auto footer = page->loadmoreControl();
    ASSERT_TRUE(footer);
    table->setContentOffset({0, 100});
    settle();
    const double endBefore = table->contentSize().height;
    ASSERT_GT(endBefore, table->frame().size.height);
    EXPECT_DOUBLE_EQ(footer->frame().origin.y, endBefore);
    auto share = std::make_shared<Share>();
    share->setIden("local-1");
    share->setBabyIds("3,501");
    share->setStatus(0);
    share->setTitle("刚写的记录");
    share->setTimestamp(4.0e9);
    share->setDate("2096-10-02");
    auto feed = std::make_shared<Feed>();
    feed->setIden("feed-local-1");
    feed->setShare(share);
    auto handle = database();
    ASSERT_TRUE(handle->write([&] { return handle->add(feed); }).ok());
    ASSERT_TRUE(until([&] { return rows(*page) == before + 1; }));
    settle();
    EXPECT_EQ(page->babyHomeDataSource()->feeds().front()->share()->iden(), "local-1");
    // The new row at the top pushes the end of the list down, and the footer with it: it stays
    // under the last row, not over one, also after a row is measured again (a picture of it
    // arrived).
    EXPECT_GT(table->contentSize().height, endBefore);
    EXPECT_DOUBLE_EQ(footer->frame().origin.y, table->contentSize().height);
    // A refused upload redraws the row in place.
    ASSERT_TRUE(handle->write([&] { share->setStatus(3); }).ok());
    settle();
    EXPECT_EQ(rows(*page), before + 1);
    // Deleted elsewhere: its row goes.
    ASSERT_TRUE(handle->write([&] { return handle->remove(feed); }).ok());
    settle();
    EXPECT_EQ(rows(*page), before);
}

TEST_F(BabyHomePageTest, SettingsLoadFlipAndConfirmBeforeUndoingTheOtherFlag) {
    auto page = open("501");
    ASSERT_TRUE(page);
    page->moreDidTap();
    settle();
    auto settings = std::dynamic_pointer_cast<BabyHomeSettingViewController>(tab(0)->topViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->babyid, 501);
    ASSERT_TRUE(until([&] { return !settings->careIndex.empty(); }));
    // Pin first, then special care asks before it clears the pin.
    ASSERT_TRUE(driver.tap(settings->topSwitch()).ok());
    ASSERT_TRUE(until([&] { return settings->topIndex == "1"; }));
    EXPECT_TRUE(settings->topSwitch()->isOn());
    ASSERT_TRUE(driver.tap(settings->careSwitch()).ok());
    drain();
    auto alert = driver.visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message().value_or(""), BabyHomeSettingViewController::kCareQuestion);
    ASSERT_TRUE(driver.tapAlertAction("取消").ok());
    EXPECT_FALSE(settings->careSwitch()->isOn());
    EXPECT_TRUE(server->requestsFor("Home/Index/setCare").empty());
    ASSERT_TRUE(driver.tap(settings->careSwitch()).ok());
    drain();
    ASSERT_TRUE(driver.tapAlertAction("确定").ok());
    ASSERT_TRUE(until([&] { return settings->careIndex == "1"; }));
    EXPECT_EQ(settings->topIndex, "0");
    EXPECT_FALSE(settings->topSwitch()->isOn());
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("currentSeelctedBabyId").value_or(""), "501");
    // A failed flip shows the message; its "确定" puts the switch back.
    server->scriptFailure("Center/Baby/setNoPush", {fixture::FailureKind::Status, 500});
    ASSERT_TRUE(driver.tap(settings->noPushSwitch()).ok());
    ASSERT_TRUE(until([&] { return driver.visibleAlert() != nullptr; }));
    ASSERT_TRUE(driver.tapAlertAction("确定").ok());
    EXPECT_FALSE(settings->noPushSwitch()->isOn());
    EXPECT_EQ(settings->noPushIndex, "0");
}

// The child's settings on a 320-point phone: both footers are 72 high with 14-point text, and
// their texts start at one left edge, 15 points in.
class NarrowBabyHomePageTest : public BabyHomePageTest {
protected:
    void SetUp() override {
        BabyHomePageTest::SetUp();
        ui::DeviceSettings phone;
        phone.model = "iPhone 5s";
        phone.screenWidth = 320;
        ASSERT_TRUE(ui::Device::current().configure(phone).ok());
    }
};

TEST_F(NarrowBabyHomePageTest, TheSettingsFootersTextsShareOneLeftEdge) {
    ASSERT_EQ(screenWidth(), 320);
    auto page = open("501");
    ASSERT_TRUE(page);
    page->moreDidTap();
    settle();
    auto settings = std::dynamic_pointer_cast<BabyHomeSettingViewController>(tab(0)->topViewController());
    ASSERT_TRUE(settings);
    ASSERT_TRUE(until([&] { return !settings->careIndex.empty(); }));
    auto table = settings->tableView();
    table->layoutIfNeeded();
    for (const std::int64_t section : {1, 2}) {
        SCOPED_TRACE(section);
        auto footer = table->footerViewForSection(section);
        ASSERT_TRUE(footer);
        std::shared_ptr<ui::Label> label;
        for (const auto& v : footer->subviews())
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) label = l;
        ASSERT_TRUE(label);
        EXPECT_FALSE(label->text().empty());
        EXPECT_EQ(footer->frame().origin.x + label->frame().origin.x, 15);
        EXPECT_EQ(footer->frame().size.height, 72);
        EXPECT_EQ(label->font().pointSize(), 14);
    }
}

TEST_F(BabyHomePageTest, RecordShortcutsOpenTheComposersPresetWithTheChild) {
    auto page = open("501");
    ASSERT_TRUE(page);
    auto header = page->babyHomeHeader();
    auto childOf = [](const ChildRow& row) {
        return rowText(row, "BabyId") + "/" + rowText(row, "BabyName");
    };

    // The first-time record: the composer from a child's page, the tag "第一次" and this child.
    ASSERT_TRUE(driver.tap(header->sendFirstBtn()).ok());
    drain();
    auto first = presentedScreen<TimeLineSendViewController>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->subType, 1);
    ASSERT_EQ(first->selectTags.size(), 1u);
    EXPECT_EQ(rowText(first->selectTags[0], "TagId"), "58");
    EXPECT_EQ(rowText(first->selectTags[0], "TagName"), "第一次");
    ASSERT_EQ(first->selectBabys.size(), 1u);
    EXPECT_EQ(childOf(first->selectBabys[0]), "501/小雨");
    ASSERT_TRUE(first->defaultSelectedBabyInfo);
    EXPECT_EQ(childOf(*first->defaultSelectedBabyInfo), "501/小雨");
    EXPECT_TRUE(first->selectedAssets.empty());
    dismissPresented();

    // The height-and-weight record: its own composer, this child, opened from a child's page.
    ASSERT_TRUE(driver.tap(header->sendRecordBtn()).ok());
    drain();
    auto growth = presentedScreen<RecordSendViewController>();
    ASSERT_TRUE(growth);
    EXPECT_EQ(growth->type, 1);
    ASSERT_EQ(growth->selectBabys.size(), 1u);
    EXPECT_EQ(childOf(growth->selectBabys[0]), "501/小雨");
    dismissPresented();

    // The photo record: a picker of at most 20 photos without videos; once a photo is chosen
    // and 完成 tapped, the picker closes and the composer comes (asked for 0.3 s after the
    // picker returned, shown once its dismissal has ended) with the photo and this child.
    auto library = media::ScriptedPhotoLibrary::installed();
    media::ScriptedAsset picked;
    picked.localIdentifier = "P1";
    picked.pixelWidth = 1200;
    picked.pixelHeight = 900;
    picked.image = gfx::Image::filled(ui::Color::fromHex("56C4ED"), {40, 30});
    const std::vector<PickerAsset> assets{PickerAsset{library->addAsset(picked)}};
    ASSERT_TRUE(driver.tap(header->sendFeedBtn()).ok());
    settle();
    auto picker = std::dynamic_pointer_cast<ImagePickerController>(shell->tabs->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maxImagesCount, 20);
    EXPECT_FALSE(picker->allowPickingVideo());
    auto grid = std::dynamic_pointer_cast<PhotoPickerController>(picker->topViewController());
    ASSERT_TRUE(grid);
    std::shared_ptr<AssetCell> cell;
    grid->collectionView()->layoutIfNeeded();
    for (const auto& shown : grid->collectionView()->visibleCells())
        if (auto asset = std::dynamic_pointer_cast<AssetCell>(shown); asset && asset->model()) cell = asset;
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.tap(cell->selectPhotoButton()).ok());
    settle();
    ASSERT_TRUE(driver.tap(grid->okButton()).ok());
    ASSERT_TRUE(until([&] { return picker->isBeingDismissed(); }));
    settle(0.3);
    EXPECT_FALSE(presentedScreen<TimeLineSendViewController>()) << "not while the picker closes";
    settle(1.0);
    EXPECT_FALSE(picker->presentingViewController());
    auto photos = presentedScreen<TimeLineSendViewController>();
    ASSERT_TRUE(photos);
    EXPECT_EQ(photos->subType, 1);
    ASSERT_EQ(photos->selectedAssets.size(), 1u);
    EXPECT_TRUE(sameAsset(photos->selectedAssets[0], assets[0]));
    EXPECT_TRUE(photos->selectTags.empty());
    ASSERT_EQ(photos->selectBabys.size(), 1u);
    EXPECT_EQ(childOf(photos->selectBabys[0]), "501/小雨");
    dismissPresented();

    // A page left within the 0.3 s opens nothing.
    page->openComposerWithAssets(assets);
    (void)tab(0)->popViewController(false);
    settle(0.35);
    EXPECT_FALSE(shell->tabs->presentedViewController());
}

TEST_F(BabyHomePageTest, AnOwnChildWithoutRelativesOffersTheNoChildScreen) {
    // 朵朵 (601) has her mother alone: the relatives list would be empty.
    signIn(1010);
    auto page = open("601");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->babyHomeHeader()->isMyBaby(), "1");
    ASSERT_TRUE(driver.tap(page->babyHomeHeader()->hurryUpBtn()).ok());
    ASSERT_TRUE(until([&] { return !server->requestsFor("Home/Index/getFamilyList").empty(); }));
    ASSERT_TRUE(until([&] {
        return std::dynamic_pointer_cast<NoChildViewController>(tab(0)->topViewController()) != nullptr;
    }));
    EXPECT_EQ(requestField(server->requestsFor("Home/Index/getFamilyList").back(), "babyid"), "601");
    EXPECT_TRUE(page->familyListArray().empty());
    EXPECT_EQ(page->maskView()->alpha(), 0) << "no list opens";
    EXPECT_FALSE(page->maskView()->superview());
    EXPECT_TRUE(server->requestsFor("Home/Index/remindFriend").empty());
}

TEST_F(BabyHomePageTest, RepliesCarryTheAnsweredCommentAndANewCommentNone) {
    auto page = open("501");
    ASSERT_TRUE(page);
    // The giraffe record holds the father's comment (820) and the mother's own reply to it.
    std::shared_ptr<BabyHomeCellNode> row;
    std::shared_ptr<Feed> entry;
    for (std::size_t r = 0; r < rows(*page) && !row; ++r) {
        auto feed = page->babyHomeDataSource()->feeds()[r];
        if (feed->share()->shareId() != 2901) continue;
        page->tableViewAs()->scrollToRow(ui::IndexPath::forRow(static_cast<std::int64_t>(r), 0),
                                         ui::TableViewScrollPosition::Top, false);
        settle();
        row = std::dynamic_pointer_cast<BabyHomeCellNode>(
            page->tableViewAs()->nodeForRow(ui::IndexPath::forRow(static_cast<std::int64_t>(r), 0)));
        entry = feed;
    }
    ASSERT_TRUE(row);
    ASSERT_GE(row->likeCommentNode()->commentLines().size(), 2u);
    struct Step {
        const char* what;
        bool reply;
        const char* text;
        const char* placeholder;
        const char* replyid;  // none for a new comment
        const char* replyNick;
    } steps[] = {
        {"a reply to the father", true, "谢谢爸爸", "回复 小雨爸爸:", "820", "小雨爸爸"},
        {"then a new comment from the row's button", false, "好看", BabyHomeViewController::kCommentHint,
         nullptr, ""},
        {"and a reply again", true, "是的", "回复 小雨爸爸:", "820", "小雨爸爸"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto posts = server->requestsFor("Common/Comment/post").size();
        const auto comments = entry->comment().size();
        if (step.reply)
            row->commentDidTap(*row->likeCommentNode()->commentLines()[0]);
        else
            row->commDidTap();
        drain();
        EXPECT_FALSE(page->isTextInputbarHidden());
        EXPECT_EQ(page->textView()->placeholder(), step.placeholder);
        (void)driver.typeText(step.text);
        page->sendCommend();
        ASSERT_TRUE(until([&] { return server->requestsFor("Common/Comment/post").size() == posts + 1; }));
        ASSERT_TRUE(until([&] { return entry->comment().size() == comments + 1; }));
        settle();
        const auto sent = server->requestsFor("Common/Comment/post").back();
        EXPECT_EQ(requestField(sent, "itemid"), "2901");
        EXPECT_EQ(requestField(sent, "content"), step.text);
        if (step.replyid)
            EXPECT_EQ(requestField(sent, "replyid"), step.replyid);
        else
            EXPECT_FALSE(hasField(sent, "replyid"));
        auto posted = entry->comment().atAs<Comment>(entry->comment().size() - 1);
        EXPECT_EQ(posted->content(), step.text);
        EXPECT_EQ(posted->replyUserNick(), step.replyNick);
        EXPECT_EQ(posted->time(), "刚刚");
        EXPECT_EQ(row->likeCommentNode()->commentLines().size(), entry->comment().size())
            << "the row shows it";
        EXPECT_TRUE(page->isTextInputbarHidden());
    }
}

TEST_F(BabyHomePageTest, GuidesShowOnceLikeTheChildThenOpenTheHeightAndWeightComposer) {
    fnd::UserDefaults::standard().remove(BabyHomeViewController::kGuideShownKey);
    auto page = open("502");
    ASSERT_TRUE(page);
    // The first load on screen shows the like guide and stores the key at once.
    ASSERT_TRUE(guide());
    EXPECT_TRUE(page->showZanGuidView);
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(BabyHomeViewController::kGuideShownKey).value_or(""),
              "1");
    const double w = window->bounds().width();
    auto tapArea = [&] { return guide()->subviews().back()->frame(); };
    // Each guide stands on the control it points at: its tap area (the size the page gives it)
    // is centred on the control in the window, and the artwork, drawn around the page's area,
    // has moved with it.
    auto standsOn = [&](const std::shared_ptr<ui::View>& control, const ui::Rect& given) {
        ASSERT_TRUE(control);
        const auto onWindow = control->convertRectToView(control->bounds(), nullptr);
        const auto area = tapArea();
        EXPECT_EQ(area.size, given.size);
        EXPECT_NEAR(area.midX(), onWindow.midX(), 0.01);
        EXPECT_NEAR(area.midY(), onWindow.midY(), 0.01);
        const auto artwork = guide()->subviews().front()->frame();
        EXPECT_NEAR(artwork.origin.x, area.origin.x - given.origin.x, 0.01);
        EXPECT_NEAR(artwork.origin.y, area.origin.y - given.origin.y, 0.01);
    };
    standsOn(page->babyHomeHeader()->zanBtn(), ui::Rect{w - 70, w * 0.91875 - 20 - 60 - 45, 60, 60});

    // A tap beside the area does nothing.
    (void)driver.tapAt({10, 10});
    settle();
    ASSERT_TRUE(guide());
    EXPECT_TRUE(server->requestsFor("Common/Favorite/babyPraise").empty());

    // Inside: the record guide (小树 has an unread notice) and a like of the child.
    ASSERT_TRUE(driver.tapById("guide.close").ok());
    settle(0.3);  // the heart flies first
    ASSERT_TRUE(until([&] { return !server->requestsFor("Common/Favorite/babyPraise").empty(); }));
    settle();
    EXPECT_FALSE(page->showZanGuidView);
    ASSERT_TRUE(guide());
    auto image = std::dynamic_pointer_cast<ui::ImageView>(guide()->subviews().front());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->image(), gfx::Image::named("babyHomePageGuidHasNews_6.png"));
    // The height-and-weight shortcut's picture, above its title.
    std::shared_ptr<ui::View> picture;
    for (const auto& v : page->babyHomeHeader()->sendRecordBtn()->subviews())
        if (std::dynamic_pointer_cast<ui::ImageView>(v) &&
            v != page->babyHomeHeader()->sendRecordBtn()->imageView())
            picture = v;
    standsOn(picture, ui::Rect{w / 2, page->babyHomeHeader()->frame().height() - 100, 60, 60});
    EXPECT_EQ(requestField(server->requestsFor("Common/Favorite/babyPraise").back(), "babyid"), "502");

    // The record guide's area opens the height-and-weight composer for this child.
    ASSERT_TRUE(driver.tapById("guide.close").ok());
    drain();
    EXPECT_FALSE(guide());
    auto growth = presentedScreen<RecordSendViewController>();
    ASSERT_TRUE(growth);
    EXPECT_EQ(growth->type, 1);
    dismissPresented();

    // Never again: neither on this page's next load nor on another child's page.
    page->refresh();
    settle();
    EXPECT_FALSE(guide());
    auto other = open("501");
    ASSERT_TRUE(other);
    EXPECT_FALSE(guide());
}

// The back (the window's Escape, a back gesture) over a first-use guide closes the guide only,
// as on every screen with a guide: the page stays, the chain ends and nothing the guide leads to
// opens. With no guide left, the back leaves the page.
TEST_F(BabyHomePageTest, TheBackOverAGuideClosesTheGuideAndLeavesThePageStanding) {
    struct Case {
        const char* what;
        bool pastTheLikeGuide;  // the like guide tapped first: the record guide shows
    };
    for (const auto& c : {Case{"the like guide", false}, Case{"the height-and-weight guide", true}}) {
        SCOPED_TRACE(c.what);
        fnd::UserDefaults::standard().remove(BabyHomeViewController::kGuideShownKey);
        auto page = open("502");
        ASSERT_TRUE(page);
        ASSERT_TRUE(guide());
        if (c.pastTheLikeGuide) {
            ASSERT_TRUE(driver.tapById("guide.close").ok());
            settle(0.3);
            ASSERT_TRUE(until([&] { return !page->showZanGuidView; }));
            settle();
            ASSERT_TRUE(guide());
        }
        const auto stack = tab(0)->viewControllers().size();
        ASSERT_TRUE(driver.goBack().ok());
        settle(1.0);
        EXPECT_FALSE(guide());
        EXPECT_EQ(tab(0)->viewControllers().size(), stack) << "the page stays";
        EXPECT_TRUE(tab(0)->topViewController() == page);
        EXPECT_FALSE(presentedScreen<RecordSendViewController>()) << "no composer opens";
        EXPECT_FALSE(page->showZanGuidView);
        // The page takes the next back itself.
        ASSERT_TRUE(driver.goBack().ok());
        settle(1.0);
        EXPECT_EQ(tab(0)->viewControllers().size(), stack - 1);
        drain();
    }
}

TEST_F(BabyHomePageTest, NoGuideOnADetailPageOrForALoadOffScreen) {
    fnd::UserDefaults::standard().remove(BabyHomeViewController::kGuideShownKey);
    auto detail = std::make_shared<BabyHomeViewController>();
    detail->setType(1);
    detail->param()["babyid"] = "501";
    detail->param()["shareid"] = 2901;
    tab(0)->pushViewController(detail, false);
    ASSERT_TRUE(until([&] { return detail->babyHomeDataSource()->hasContent(); }));
    settle();
    EXPECT_FALSE(guide());
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(BabyHomeViewController::kGuideShownKey));

    // A home page whose load finishes while another screen covers it stores nothing either.
    auto page = open("501");
    ASSERT_TRUE(page);
    ASSERT_TRUE(guide());
    page->removeGuidView();  // the record guide
    page->removeGuidView();  // the composer
    dismissPresented();
    fnd::UserDefaults::standard().remove(BabyHomeViewController::kGuideShownKey);
    tab(0)->pushViewController(std::make_shared<ui::ViewController>(), false);
    drain();
    EXPECT_FALSE(page->isInView());
    page->refresh();
    settle();
    EXPECT_FALSE(guide());
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(BabyHomeViewController::kGuideShownKey));
}

TEST_F(BabyHomePageTest, TheCommentTextCannotBePulledPastItsTop) {
    auto page = open("501");
    ASSERT_TRUE(page);
    page->openCommentInput(page->babyHomeDataSource()->feeds().front(),
                           page->tableViewAs()->nodeForRow(ui::IndexPath::forRow(0, 0)), nullptr);
    drain();
    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "宝宝今天真棒";
    ASSERT_TRUE(driver.typeText(longText).ok());
    page->view()->layoutIfNeeded();
    auto text = page->textView();
    ASSERT_GT(text->contentSize().height, text->bounds().size.height) << "more text than the bar shows";
    // Typing left the caret's line, the last, in sight; the pulls start from the top.
    EXPECT_GT(text->contentOffset().y, 0);
    text->setContentOffset({0, 0});
    struct Case {
        const char* what;
        double dy;  // the finger's travel, down positive
        bool scrolled;
    } cases[] = {
        {"pulled down at its top", 60, false},
        {"pushed up, the text scrolls", -40, true},
        {"pulled down past its top again", 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(text->beginDrag());
        for (int step = 0; step < 10; ++step) {
            text->dragBy({0, c.dy / 10});
            EXPECT_GE(text->contentOffset().y, 0);
        }
        text->endDrag();
        settle();
        if (c.scrolled)
            EXPECT_GT(text->contentOffset().y, 0);
        else
            EXPECT_EQ(text->contentOffset().y, 0);
    }
    EXPECT_EQ(text->text(), longText) << "the text is untouched";
}

}  // namespace

TEST_F(BabyHomePageTest, AfterAPostTheNoMoreDataLabelStaysUnderTheLastRow) {
    // 小禾 (503) has one record: the first page is the whole feed and the footer says so.
    auto page = open("503");
    ASSERT_TRUE(page);
    ASSERT_EQ(rows(*page), 1u);
    auto table = page->tableViewAs()->view();
    auto footer = page->loadmoreControl();
    ASSERT_TRUE(footer);
    EXPECT_FALSE(footer->labelInfo()->isHidden());
    // The member pulls the list up a little and lets it go back: the footer stands at its end.
    ASSERT_TRUE(driver.drag(table, {0, -60}).ok());
    settle();
    ASSERT_TRUE(driver.drag(table, {0, 60}).ok());
    settle();
    const double endBefore = table->contentSize().height;
    EXPECT_DOUBLE_EQ(footer->frame().origin.y, std::max(endBefore, table->frame().size.height));

    // A first-time record from the header, written and saved by taps.
    ASSERT_TRUE(driver.tap(page->babyHomeHeader()->sendFirstBtn()).ok());
    settle();
    auto composer = presentedScreen<TimeLineSendViewController>();
    ASSERT_TRUE(composer);
    ASSERT_TRUE(driver.tap(composer->descTextView.lock()).ok());
    ASSERT_TRUE(driver.typeText("第一次拍手").ok());
    ASSERT_TRUE(driver.tapText("记录").ok());
    ASSERT_TRUE(until([&] { return rows(*page) == 2; }));
    settle(1.0);

    // The label sits under the last row, clear of both cards.
    ASSERT_EQ(page->tableViewAs()->numberOfRows(0), 2);
    const auto newest = table->rectForRow(ui::IndexPath::forRow(0, 0));
    const auto last = table->rectForRow(ui::IndexPath::forRow(1, 0));
    EXPECT_GT(table->contentSize().height, endBefore);
    EXPECT_FALSE(footer->labelInfo()->isHidden());
    EXPECT_DOUBLE_EQ(footer->frame().origin.y,
                     std::max(table->contentSize().height, table->frame().size.height));
    EXPECT_GE(footer->frame().origin.y, last.maxY());
    EXPECT_GE(footer->frame().origin.y, newest.maxY());
}

TEST_F(BabyHomePageTest, ACommentThatMakesTheLastCardTallerTakesTheNoMoreDataLabelDownWithIt) {
    // 小禾 (503) has one record: the whole feed, the footer full.
    auto page = open("503");
    ASSERT_TRUE(page);
    ASSERT_EQ(rows(*page), 1u);
    auto table = page->tableViewAs()->view();
    auto footer = page->loadmoreControl();
    ASSERT_TRUE(footer);
    ASSERT_FALSE(footer->labelInfo()->isHidden());
    auto placed = [&] { return std::max(table->contentSize().height, table->frame().size.height); };
    // At the page's end the member comments on the last record from its row's button.
    table->setContentOffset(table->maximumContentOffset());
    settle();
    const double endBefore = table->contentSize().height;
    EXPECT_DOUBLE_EQ(footer->frame().origin.y, placed());
    auto row = std::dynamic_pointer_cast<BabyHomeCellNode>(
        page->tableViewAs()->nodeForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    const auto comments = row->likeCommentNode()->commentLines().size();
    row->commDidTap();
    drain();
    ASSERT_TRUE(driver.typeText("第一条评论").ok());
    page->sendCommend();
    ASSERT_TRUE(until([&] { return row->likeCommentNode()->commentLines().size() == comments + 1; }));
    settle(1.0);
    // The card grew by its comment line; the label went down with the end of the rows, under the
    // card, not across it.
    const auto last = table->rectForRow(ui::IndexPath::forRow(0, 0));
    EXPECT_GT(table->contentSize().height, endBefore);
    EXPECT_DOUBLE_EQ(footer->frame().origin.y, placed());
    EXPECT_GE(footer->frame().origin.y, last.maxY());
    // And the list rests inside its range, the keyboard gone.
    EXPECT_TRUE(page->isTextInputbarHidden());
    EXPECT_LE(table->contentOffset().y, table->maximumContentOffset().y);
}

TEST_F(BabyHomePageTest, AnEditedRecordShowsItsPicturesAsSavedWhereverItsRowStands) {
    auto page = open("501");
    ASSERT_TRUE(page);
    // A record with pictures whose row is not the first of its day (its date column shows no age).
    auto& feeds = page->babyHomeDataSource()->feeds();
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < feeds.size() && !at; ++i) {
        const auto flags = babyhome::rowFlags(feeds, i);
        if (!flags.rowFirst && !flags.dayFirst && feeds[i]->share()->pics().size() > 0) at = i;
    }
    ASSERT_TRUE(at) << "the sample child has two records with pictures on one day";
    const auto path = ui::IndexPath::forRow(static_cast<std::int64_t>(*at), 0);
    auto table = page->tableViewAs();
    table->scrollToRow(path, ui::TableViewScrollPosition::None, false);
    settle();
    auto feed = feeds[*at];
    auto share = feed->share();
    auto handle = database();
    // Saved as the composer saves an edit: the first save stores the server's record, a second one
    // drops its pictures.
    auto save = [&] {
        return handle->write([&]() -> fnd::Status {
            share->setChange(1);
            return handle->addOrUpdate(feed);
        });
    };
    ASSERT_TRUE(save().ok());
    settle();
    ASSERT_TRUE(handle
                    ->write([&]() -> fnd::Status {
                        share->setChange(1);
                        return share->pics().removeAll();
                    })
                    .ok());
    ASSERT_TRUE(save().ok());
    settle();
    auto row = std::dynamic_pointer_cast<BabyHomeCellNode>(table->nodeForRow(path));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->contentNode()->photos().empty());
}

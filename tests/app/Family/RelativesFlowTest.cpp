// The relatives' screens driven as a person would, over the fixture server's sample
// family, signed in as the mother: from a push to a relative's page and on to its
// picker, editor and deletion; accepting an invitation; inviting a person who is no
// relative yet, by number, by text message and by messenger link; and the my page's
// list of children and relatives.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include "../../platform/services/LogCapture.h"
#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/Baby/FamilyBabyDetailViewController.h"
#include "ViewControllers/Family/ModifyRemarkNameViewController.h"
#include "ViewControllers/Family/RelationListViewController.h"
#include "ViewControllers/Family/RelationshipSettingCells.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Family/UserFriendViewController.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "ViewControllers/User/UserStoryboard.h"
#include "ViewControllers/User/UserViewController.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "net/Session.h"
#include "services/Analytics.h"
#include "services/MessageComposeViewController.h"
#include "services/PushClient.h"
#include "services/SharingClient.h"
#include "services/SmsComposer.h"
#include "testing/ui/UiDriver.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Router.h"

namespace {

using Flashes = std::vector<std::pair<std::string, double>>;

// Runs the relatives' screens as part of the whole app, from the push or tap that opens them to
// the requests they leave on the fixture server. openFromPush hands a payload to the delegate,
// picks up the page that lands in the first tab and waits for its answer. The tests then tap by
// identifier, wait with answered, and compare what the server recorded with the page's rows and
// record, the flashes and the notifications. Requests are counted from the start of a test, so a
// step that repeats a route has to wait for the new total.
class RelativesFlowTest : public ServerAppTest {
protected:
    void SetUp() override {
        ServerAppTest::SetUp();
        MainBundle::install(VELMOR_APP_RESOURCE_DIR);
        // The router is shared by the process, so it is emptied before registerRoutes fills it;
        // the other way round the fresh routes would be lost.
        ui::Router::shared().resetForTesting();
        delegate = installAppDelegate();
        registerShellStoryboards();
        registerUserStoryboard();
        URLNavigationMap::registerRoutes();
        ToolUntil::setWindowProvider([w = std::weak_ptr<ui::Window>(window)] { return w.lock(); });
        signIn(1001);
        // Pushes are handled by the delegate, so it gets the shell's tab bar before the first
        // payload arrives.
        delegate->tabBarController = shell->tabs;
        driver = std::make_unique<harness::UiDriver>(window);
        // Both names feed one list, so a test can check the order in which the two kinds were
        // posted.
        for (const char* name : {relationship::kFriendsChangeNotification, "userChange"})
            observers.add(fnd::NotificationCenter::defaultCenter().addObserver(
                name, [this](const fnd::Notification& n) { posted.push_back(n.name); }));
        ui::Hud::resetHistoryForTesting();
    }
    void TearDown() override {
        // The handlers write to posted through this, so they are removed before the rest is taken
        // down.
        observers.clear();
        driver.reset();
        // The application object is shared, so the delegate is taken off it and does not reach the
        // next test.
        ui::Application::shared().setDelegate(nullptr);
        ServerAppTest::TearDown();
    }

    std::shared_ptr<ui::NavigationController> nav() const { return tab(0); }
    // Null when the top screen is of another class, so a test asserts the result before it reads
    // from it.
    template <typename T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(nav()->topViewController());
    }
    std::vector<std::string> stack() const { return driver->navigationStack(nav()); }

    std::vector<fixture::RecordedRequest> requestsTo(const std::string& route) const {
        std::vector<fixture::RecordedRequest> out;
        for (auto& r : server->requests())
            if (r.route == route) out.push_back(r);
        return out;
    }
    // Waits for the route's `count`-th request and lets its answer and the transitions land.
    void answered(const std::string& route, std::size_t count = 1) {
        // The count is the total since the test began, not since the last call. Waiting for 1 on a
        // route used before would return at once and check the old answer.
        ASSERT_TRUE(runUntil([&] { return requestsTo(route).size() >= count; })) << route;
        settle();
    }
    // Repeated because an answer can lead to another request or transition: the youngest child's
    // name, for instance, has to arrive before the message composer can open.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            EXPECT_TRUE(runUntil([] { return net::Session::exchangesInFlight() == 0; }));
            dispatch::waitForIdleForTesting();
            EXPECT_TRUE(runUntil([] { return true; }));
            advance(0.5);
        }
    }
    std::string value(const std::string& route, const char* name, std::size_t index = 0) const {
        auto list = requestsTo(route);
        if (index >= list.size()) return "<none>";
        auto v = list[index].formValue(name);
        if (!v) v = list[index].queryValue(name);
        return v.value_or("<absent>");
    }
    Flashes flashes() const {
        // Only text entries are kept, so other kinds of Hud do not disturb comparisons with the
        // newest flash.
        Flashes out;
        for (const auto& r : ui::Hud::history())
            if (r.kind == ui::HudKind::Text) out.emplace_back(r.text, r.duration.value_or(0));
        return out;
    }
    void tapId(const std::string& id) {
        // Rows that were just rebuilt need their places before the driver can find and touch them.
        window->layoutIfNeeded();
        auto view = driver->findById(id);
        ASSERT_TRUE(view) << id;
        auto status = driver->tap(view);
        ASSERT_TRUE(status.ok()) << status.error().message;
    }
    void tapView(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        window->layoutIfNeeded();
        auto status = driver->tap(view);
        ASSERT_TRUE(status.ok()) << status.error().message;
    }
    std::shared_ptr<RelationshipSettingViewController> openFromPush(const json::Value& payload,
                                                                    const char* route) {
        // Counted beforehand so that a test may open the same kind of page twice and still wait
        // for the new answer, not the earlier one.
        const auto before = requestsTo(route).size();
        delegate->processPushNotification(payload, false);
        drain();
        auto page = top<RelationshipSettingViewController>();
        // Not fatal, as the function returns a value; most callers assert the page themselves.
        EXPECT_TRUE(page);
        answered(route, before + 1);
        return page;
    }
    // The rows come back as a copy, so they have to be fetched again after each change.
    std::vector<json::Value> rows(const std::shared_ptr<RelationshipSettingViewController>& page) const {
        return page->relationshipDataSource()->items();
    }
    bool hasRow(const std::shared_ptr<RelationshipSettingViewController>& page, const char* cellClass) const {
        auto all = rows(page);
        return std::any_of(all.begin(), all.end(), [&](const json::Value& r) {
            return json::getString(r, "cellClass") == cellClass;
        });
    }

    std::shared_ptr<AppDelegate> delegate;
    std::unique_ptr<harness::UiDriver> driver;
    fnd::ObserverBag observers;
    std::vector<std::string> posted;
};

TEST_F(RelativesFlowTest, ARelativesPageChangesRelationAndRemarkNameAndDeletesTheRelative) {
    // The type arrives as a number here and as text in the accepting test below; both have to open
    // their page.
    auto page = openFromPush({{"Type", 9}, {"Data", "1002"}}, "Center/Friend/friendInfo");
    ASSERT_TRUE(page);
    EXPECT_EQ(value("Center/Friend/friendInfo", "fid"), "1002");
    EXPECT_EQ(page->title(), "亲友信息");
    EXPECT_FALSE(page->navigationItem().rightBarButtonItems.empty());
    EXPECT_EQ(json::getString(rows(page)[1], "RelationName"), "爸爸");
    EXPECT_TRUE(hasRow(page, "SomeoneElsesBabyCell"));
    // Capturing starts before the first row is redrawn, so a complaint from the table about either
    // of the two updates ends up in this log.
    LogCapture log;

    // The relation picker sends the pick for a linked relative, then hands it back.
    tapId("relationship.relation");
    advance(0.5);
    auto picker = top<RelationListViewController>();
    ASSERT_TRUE(picker);
    // For a linked relative the picker sends the choice itself, so it needs both this flag and the
    // member's id.
    EXPECT_TRUE(picker->needRequest);
    EXPECT_EQ(picker->fid, std::optional<std::string>("1002"));
    EXPECT_EQ(picker->relationName, std::optional<std::string>("爸爸"));
    answered("Center/Friend/getRelationList");
    std::shared_ptr<ui::View> grandpa;
    // Cells are found by their label, which does not depend on the order of the list. If 外公 were
    // missing, grandpa would stay null and tapView would fail.
    for (const auto& view : driver->findByClass("RelationListCell")) {
        auto cell = std::dynamic_pointer_cast<RelationListCell>(view);
        if (cell->titleLabel()->text() == "外公") grandpa = cell;
        // The check mark belongs to the relation the page handed over and to no neighbour, here 爸爸
        // and not 妈妈.
        if (cell->titleLabel()->text() == "爸爸") {
            EXPECT_FALSE(cell->checkImageIView()->isHidden());
        }
        if (cell->titleLabel()->text() == "妈妈") {
            EXPECT_TRUE(cell->checkImageIView()->isHidden());
        }
    }
    tapView(grandpa);
    answered("Center/Friend/setRelation");
    EXPECT_EQ(value("Center/Friend/setRelation", "fid"), "1002");
    EXPECT_EQ(value("Center/Friend/setRelation", "relation"), "5");
    EXPECT_EQ(value("Center/Friend/setRelation", "rel_name"), "外公");
    EXPECT_EQ(stack().back(), "RelationshipSettingViewController");
    // The record has to change along with the row. Rows are built from it, so a stale record would
    // bring 爸爸 back at the next rebuild.
    EXPECT_EQ(json::getString(*json::member(*page->record(), "Relation"), "RelationName"), "外公");
    EXPECT_EQ(json::getString(rows(page)[1], "RelationName"), "外公");
    // Written out as text to pin the exact name that is posted; observers are matched by that
    // text.
    EXPECT_EQ(posted, std::vector<std::string>{"firendsChange"});

    // The remark-name editor saves the name itself and hands it back.
    tapId("relationship.remarkName");
    advance(0.5);
    auto editor = top<ModifyRemarkNameViewController>();
    ASSERT_TRUE(editor);
    auto field = editor->remarkNameTextField();
    EXPECT_EQ(field->text(), "老公");
    // Two deletions for the two characters of 老公. The emptied field must switch the button off,
    // and typing must switch it on again.
    ASSERT_TRUE(driver->deleteBackward(2).ok());
    EXPECT_FALSE(editor->finishButton()->isEnabled());
    ASSERT_TRUE(driver->typeText("孩子他爸").ok());
    EXPECT_TRUE(editor->finishButton()->isEnabled());
    tapView(editor->finishButton());
    answered("Center/Friend/setNickName");
    EXPECT_EQ(value("Center/Friend/setNickName", "fid"), "1002");
    EXPECT_EQ(value("Center/Friend/setNickName", "nick"), "孩子他爸");
    EXPECT_EQ(stack().back(), "RelationshipSettingViewController");
    EXPECT_EQ(json::getString(rows(page)[2], "NickName"), "孩子他爸");
    // The editor hands the name back before it tells of the change.
    EXPECT_EQ(posted, (std::vector<std::string>{"firendsChange", "firendsChange", "userChange"}));
    // Each redraws its own row of the list, which the table takes as it stands.
    EXPECT_EQ(log.text().find("invalid table update"), std::string::npos) << log.text();

    // Deleting: "取消" sends nothing; "删除亲友" removes the relative and closes the page.
    auto more = page->navigationItem().rightBarButtonItems.back()->customView;
    tapView(more);
    advance(0.5);
    auto sheet = driver->visibleAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->message(),
              std::optional<std::string>("删除亲友的所有资料不可恢复, 您将看不到亲友的动态"));
    // The cancelled round comes first, so the single request found later can only come from the
    // confirmed one.
    ASSERT_TRUE(driver->tapAlertAction("取消").ok());
    advance(0.5);
    EXPECT_TRUE(requestsTo("Center/Friend/delFriend").empty());
    tapView(more);
    advance(0.5);
    ASSERT_TRUE(driver->tapAlertAction("删除亲友").ok());
    answered("Center/Friend/delFriend");
    ASSERT_EQ(requestsTo("Center/Friend/delFriend").size(), 1u);
    // The form holds nothing but the member's id.
    EXPECT_EQ(requestsTo("Center/Friend/delFriend")[0].form.size(), 1u);
    EXPECT_EQ(value("Center/Friend/delFriend", "fid"), "1002");
    EXPECT_EQ(posted.back(), "firendsChange");
    EXPECT_EQ(stack().size(), 1u);
    // The server no longer counts them as relatives.
    auto again = openFromPush({{"Type", 9}, {"Data", "1002"}}, "Center/Friend/friendInfo");
    // The add button exists only on the page of a person who is no relative, so it proves that the
    // deletion reached the server.
    EXPECT_TRUE(again->addButton());
}

TEST_F(RelativesFlowTest, AcceptingAnInvitationRebuildsThePageWithoutItsButton) {
    auto page = openFromPush({{"Type", "6"}, {"Data", "1006"}}, "Family/Index/getInviteInfo");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->relationType(), RelataionSetting::AcceptInvitation);
    EXPECT_EQ(value("Family/Index/getInviteInfo", "fuid"), "1006");
    EXPECT_EQ(page->title(), "亲友验证");
    EXPECT_TRUE(page->navigationItem().rightBarButtonItems.empty());
    ASSERT_TRUE(hasRow(page, "RelationshipFotterCell"));
    // Read before accepting, so the name that is sent can be compared with what the page showed
    // the member.
    const std::string relation = json::getString(*page->record(), "RelationName");

    tapId("relationship.add");
    answered("Family/Index/acceptInvite");
    EXPECT_EQ(value("Family/Index/acceptInvite", "fuid"), "1006");
    EXPECT_EQ(value("Family/Index/acceptInvite", "name"), relation);
    EXPECT_EQ(value("Family/Index/acceptInvite", "nick"), json::getString(*page->record(), "NickName"));
    EXPECT_EQ(flashes(), (Flashes{{"已接受邀请", 0.25}}));
    // The page stays open and rebuilds its rows: the footer with the button is gone and the
    // reminder becomes the last row.
    EXPECT_FALSE(hasRow(page, "RelationshipFotterCell"));
    EXPECT_EQ(json::getString(rows(page).back(), "type"), "staticRemarkName");
    // Accepting posts neither of the two observed notifications.
    EXPECT_TRUE(posted.empty());

    // Accepted, the relation and remark rows open nothing.
    const auto before = stack();
    // These same rows open the picker and the editor on a relative's page, so an unchanged stack
    // shows that acceptance has closed them.
    tapId("relationship.relation");
    tapId("relationship.remarkName");
    advance(0.5);
    EXPECT_EQ(stack(), before);
}

TEST_F(RelativesFlowTest, APersonWhoIsNoRelativeIsInvitedByNumberTextMessageOrMessenger) {
    auto page = openFromPush({{"Type", 9}, {"Data", "1007"}}, "Center/Friend/friendInfo");
    ASSERT_TRUE(page);
    // The refusal is shown through the placeholder's error view. Its tap is switched off, which
    // leaves the add button as the way on.
    auto place = std::dynamic_pointer_cast<PlaceholderView>(page->placeholderStates()->errorView());
    ASSERT_TRUE(place);
    EXPECT_EQ(place->tipTitleLabel()->text(), RelationshipSettingViewController::kNotRelativesMessage);
    EXPECT_FALSE(place->tapGestureRecognizer()->isEnabled());
    EXPECT_TRUE(page->navigationItem().rightBarButtonItems.empty());

    // The add button opens the invitation for the same member; a member is added directly.
    tapView(page->addButton());
    advance(0.5);
    auto invitation = top<RelationshipSettingViewController>();
    // Both pages have the same class, so the cast alone could not tell the new one from the old.
    ASSERT_TRUE(invitation && invitation != page);
    answered("Center/Invite/getMobileInfo");
    EXPECT_EQ(value("Center/Invite/getMobileInfo", "uid"), "1007");
    // Opened by member id, the page has no number or name to send, and both go out empty. The
    // contact further down is the reverse, with a number and no id.
    EXPECT_EQ(value("Center/Invite/getMobileInfo", "mobile"), "");
    EXPECT_EQ(value("Center/Invite/getMobileInfo", "name"), "");
    EXPECT_EQ(invitation->title(), "关系设置");
    tapId("relationship.add");
    answered("Center/Invite/sendInviteByMobile");
    // The page was opened without a number, so this one came with the answer to getMobileInfo.
    EXPECT_EQ(value("Center/Invite/sendInviteByMobile", "mobile"), "13800000007");
    EXPECT_EQ(value("Center/Invite/sendInviteByMobile", "uid"), "1007");
    EXPECT_EQ(flashes(), (Flashes{{"已发送", 0.45}}));
    // Back to the root, so that the contact's page does not lie on top of the two pages used so
    // far.
    nav()->popToRootViewController(false);

    // A contact who does not use the app yet, opened as the contact lists open it.
    auto sms = services::ScriptedSmsComposer::installed();
    auto sharing = services::ScriptedSharingClient::installed();
    auto analytics = services::ScriptedAnalytics::installed();
    // Without an installed messenger the footer hides its left view, and the link could not be
    // tapped later.
    sharing->setInstalled(services::SharePlatform::Messenger, true);
    std::vector<std::string> results;
    auto contact = std::make_shared<RelationshipSettingViewController>(RelataionSetting::Invitation);
    // The number, the name and the closure are set before the push, since showing the page starts
    // the request that carries them.
    contact->phopneNum = "13900001234";
    contact->addressBookName = "张老师";
    contact->initWithClosure([&](const std::string& type) { results.push_back(type); });
    nav()->pushViewController(contact, false);
    // The second request on this route in this test, which is why its values are read at index 1.
    answered("Center/Invite/getMobileInfo", 2);
    EXPECT_EQ(value("Center/Invite/getMobileInfo", "uid", 1), "");
    // The name from the address book becomes the remark name, and the editor starts from it later
    // on.
    EXPECT_EQ(json::getString(*contact->record(), "NickName"), "张老师");
    ui::Hud::resetHistoryForTesting();

    // The tap first asks for the youngest child's name, and only its answer opens the composer.
    // Counting beforehand lets the step be repeated.
    auto sendSms = [&] {
        const auto before = requestsTo("Center/Invite/getSmallestBabyName").size();
        tapId("relationship.sms");
        answered("Center/Invite/getSmallestBabyName", before + 1);
    };
    // The device cannot send texts: the event and the name request all the same, no composer.
    sms->setCanSendText(false);
    sendSms();
    EXPECT_EQ(flashes().back(), (std::pair<std::string, double>{"本设备不能发送短信", 0.25}));
    EXPECT_FALSE(contact->messageVC());
    sms->setCanSendText(true);

    struct Case {
        const char* name;
        std::function<void()> end;
        std::pair<std::string, double> flash;
    };
    // Three ways of not sending. Two show the same words, and only the duration tells them apart:
    // 0.45 when the composer reports the cancel, 0.25 when the page's own button does.
    const Case cases[] = {
        {"failed",
         [&] {
             sms->setSendResult(services::MessageComposeResult::Failed);
             ASSERT_TRUE(driver->tapText("发送").ok());
         },
         {"短信发送失败", 0.45}},
        {"cancelled by the composer",
         [&] { sms->finish(services::MessageComposeResult::Cancelled); },
         {"短信取消发送", 0.45}},
        {"the page's cancel", [&] { ASSERT_TRUE(driver->tapText("取消").ok()); }, {"短信取消发送", 0.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sendSms();
        auto composer = contact->messageVC();
        ASSERT_TRUE(composer);
        EXPECT_TRUE(composer->presentingViewController());
        EXPECT_EQ(composer->composeScreen()->title(), "新信息");
        // The child's name comes from the answer just received, and the only recipient is the
        // number the page was opened with.
        EXPECT_EQ(sms->composed().back(),
                  (services::SmsMessage{"来Dalmeno和我一起记录小树的成长吧！", {"13900001234"}}));
        c.end();
        settle();
        // The composer has to be gone after each ending, or it would cover the button that the
        // next case taps.
        EXPECT_FALSE(composer->presentingViewController());
        EXPECT_EQ(flashes().back(), c.flash);
        // The one request is the invitation of member 1007 from earlier; a text that was not sent
        // must not add another.
        EXPECT_EQ(requestsTo("Center/Invite/sendInviteByMobile").size(), 1u);
    }
    EXPECT_TRUE(results.empty());

    // The picker and the editor only hand their values back here; they travel with the invitation.
    tapId("relationship.relation");
    advance(0.5);
    auto picker = top<RelationListViewController>();
    ASSERT_TRUE(picker);
    // This person is not linked yet, so nothing can be saved on the server and the picker only
    // returns the choice.
    EXPECT_FALSE(picker->needRequest);
    answered("Center/Friend/getRelationList");
    for (const auto& view : driver->findByClass("RelationListCell"))
        if (std::dynamic_pointer_cast<RelationListCell>(view)->titleLabel()->text() == "外婆") tapView(view);
    settle();
    EXPECT_EQ(top<RelationshipSettingViewController>(), contact);
    EXPECT_EQ(json::getString(rows(contact)[1], "RelationName"), "外婆");
    tapId("relationship.remarkName");
    advance(0.5);
    auto editor = top<ModifyRemarkNameViewController>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(driver->typeText("师").ok());
    tapView(editor->finishButton());
    settle();
    // The new character follows the three already in the field. The remark name is row 3 in the
    // invitation, not row 2 as on a relative's page.
    EXPECT_EQ(json::getString(rows(contact)[3], "NickName"), "张老师师");
    EXPECT_TRUE(requestsTo("Center/Friend/setRelation").empty());
    EXPECT_TRUE(requestsTo("Center/Friend/setNickName").empty());

    // Sent: the invitation by number, the opener learns "3".
    sms->setSendResult(services::MessageComposeResult::Sent);
    sendSms();
    ASSERT_TRUE(driver->tapText("发送").ok());
    answered("Center/Invite/sendInviteByMobile", 2);
    EXPECT_EQ(value("Center/Invite/sendInviteByMobile", "mobile", 1), "13900001234");
    EXPECT_EQ(value("Center/Invite/sendInviteByMobile", "type", 1), "6");
    // The relation and the remark name picked above reach the server here for the first time, as
    // part of the invitation.
    EXPECT_EQ(value("Center/Invite/sendInviteByMobile", "name", 1), "外婆");
    EXPECT_EQ(value("Center/Invite/sendInviteByMobile", "nick", 1), "张老师师");
    // The closure has run once over all the attempts so far, and only for the text that was sent.
    EXPECT_EQ(results, std::vector<std::string>{"3"});
    EXPECT_EQ(flashes().back(), (std::pair<std::string, double>{"已发送", 0.45}));
    const auto names = analytics->eventNames();
    // One attempt without texting, three that ended unsent and one that was sent make five. Both
    // events are counted per tap, whatever came of it.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Invite_Message_Btn_Click"), 5);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Invite_Send_Succ"), 5);

    // The messenger link: a failed share sends nothing; a shared one invites by number, which
    // the server refuses now that the number is invited.
    tapId("relationship.wx");
    // The five text attempts asked for the name before, so the link's own request is the sixth.
    answered("Center/Invite/getSmallestBabyName", 6);
    ASSERT_EQ(sharing->shares().size(), 1u);
    const auto& share = sharing->shares().back();
    EXPECT_EQ(share.scene, services::ShareScene::MessengerChat);
    EXPECT_EQ(share.title, "来Dalmeno和我一起记录小树的成长吧！");
    EXPECT_EQ(share.description, relationship::kMessengerDescription);
    EXPECT_EQ(share.url, relationship::invitationLink(settings.webSiteURL, 1001));
    EXPECT_FALSE(share.thumbnail.empty());
    // The scripted client holds the share open until the test answers it, so nothing is sent by
    // number before that.
    sharing->answerShare(false);
    settle();
    EXPECT_EQ(flashes().back(), (std::pair<std::string, double>{"分享失败", 0.45}));
    EXPECT_EQ(requestsTo("Center/Invite/sendInviteByMobile").size(), 2u);
    tapId("relationship.wx");
    answered("Center/Invite/getSmallestBabyName", 7);
    sharing->answerShare(true);
    // The third invitation is sent but refused, so the server's message is shown and the opener
    // hears nothing new.
    answered("Center/Invite/sendInviteByMobile", 3);
    EXPECT_EQ(flashes().back(), (std::pair<std::string, double>{"已经邀请过了", 0.45}));
    EXPECT_EQ(results, std::vector<std::string>{"3"});
}

TEST_F(RelativesFlowTest, TheMyPageListsChildrenAndRelativesAndTheRelativesChildren) {
    // The page gets a navigation controller of its own as the window's root, so this test works on
    // myNav; the fixture's nav, top and stack look at the first tab instead.
    auto my = std::make_shared<UserViewController>();
    auto myNav = ui::NavigationController::withRoot(my);
    window->setRootViewController(myNav);
    window->layoutIfNeeded();
    tapId("my.2.0");
    advance(0.5);
    // The "我的亲友" row's segue shows the list, titled, and is the page's one way to it.
    auto list = std::dynamic_pointer_cast<UserFriendViewController>(myNav->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "我的亲友");
    EXPECT_EQ(my->tableView()->numberOfRows(2), 1);
    answered("Center/Baby/getMyFamily");
    auto source = std::dynamic_pointer_cast<UserFriendDataSource>(list->dataSource());
    auto model = std::dynamic_pointer_cast<PageModel>(source->model());
    // The model holds the whole answer as a single item, and the data source splits it into the
    // sections checked below.
    ASSERT_EQ(model->items().size(), 1u);
    // Copied, because the list is loaded again further down while these counts are still needed.
    const json::Value answer = model->items().front();
    EXPECT_EQ(source->sections(), (std::vector<std::string>{"", "我的小孩", "亲友"}));
    ASSERT_EQ(source->items().size(), 3u);
    // Sections 1 and 2 take their lengths straight from the answer's MyBaby and MyFriend.
    EXPECT_EQ(source->items()[1].size(), json::getArray(answer, "MyBaby").size());
    EXPECT_EQ(source->items()[2].size(), json::getArray(answer, "MyFriend").size());
    EXPECT_EQ(json::getString(source->items()[2][0], "type"), "friend");

    // A change of a relation elsewhere loads the list again.
    fnd::NotificationCenter::defaultCenter().post(relationship::kFriendsChangeNotification);
    // The list is already loaded once, so the second request proves that the notification was
    // heard.
    answered("Center/Baby/getMyFamily", 2);

    tapId("userFriend.family");
    advance(0.5);
    auto children = std::dynamic_pointer_cast<FamilyBaBbyViewController>(myNav->topViewController());
    ASSERT_TRUE(children);
    ASSERT_EQ(children->items.size(), json::getArray(answer, "FamilyBaby").size());
    // Fatal, because items[0] is read below.
    ASSERT_FALSE(children->items.empty());
    EXPECT_FALSE(children->emptyView());
    auto table = children->tableView();
    table->layoutIfNeeded();
    auto first = table->cellForRow({0, 0});
    ASSERT_TRUE(first);
    tapView(first);
    advance(0.5);
    auto detail = std::dynamic_pointer_cast<FamilyBabyDetailViewController>(myNav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->babyid, json::getInt64(children->items[0], "BabyId"));
    // Back to the list for the next tap, past both the child's page and the list of children.
    myNav->popToViewController(list, false);

    // A relative's row opens the relative's page in its information mode.
    list->didSelectObject(source->items()[2][0], {0, 2});
    advance(0.5);
    auto relative = std::dynamic_pointer_cast<RelationshipSettingViewController>(myNav->topViewController());
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->relationType(), RelataionSetting::FamilyInformation);
    // The id in the tapped row is the one the page will ask the server about.
    EXPECT_EQ(relative->fid, json::getString(source->items()[2][0], "UserId"));
    myNav->popToViewController(list, false);

    // No relatives' children: the empty cover, once.
    auto none = std::make_shared<FamilyBaBbyViewController>();
    myNav->pushViewController(none, false);
    // No items were set, so the cover is there as soon as the page is shown.
    EXPECT_TRUE(none->emptyView());
    auto cover = none->emptyView();
    // Appearing again must reuse the cover. Comparing the pointers shows that no second one was
    // laid over the first.
    none->viewWillAppear(false);
    EXPECT_EQ(none->emptyView(), cover);
    EXPECT_FALSE(none->tableView()->isScrollEnabled());
}

TEST_F(RelativesFlowTest, APageGoneBeforeItsAnswerStillTellsOfTheRemovalAndOpensNoChildByABadId) {
    auto page = openFromPush({{"Type", 9}, {"Data", "1005"}}, "Center/Friend/friendInfo");
    ASSERT_TRUE(page);
    auto more = page->navigationItem().rightBarButtonItems.back()->customView;
    tapView(more);
    advance(0.5);
    ASSERT_TRUE(driver->tapAlertAction("删除亲友").ok());
    // The page leaves the stack while the request is still on its way, and the reset below drops
    // the test's own reference. The answer then has to be handled without relying on the page.
    nav()->popToRootViewController(false);
    page.reset();
    answered("Center/Friend/delFriend");
    // Other screens still learn of the removal, and exactly once.
    EXPECT_EQ(posted, std::vector<std::string>{"firendsChange"});

    auto other = openFromPush({{"Type", 9}, {"Data", "1003"}}, "Center/Friend/friendInfo");
    const auto depth = stack().size();
    // Neither text is a plain child id, so no page may open; a path inside an id must not reach
    // the router as part of a route.
    other->goBabyHomePage("501/../x");
    other->goBabyHomePage("");
    // Time for a transition, so that a wrongly opened page would show in the stack.
    advance(0.5);
    EXPECT_EQ(stack().size(), depth);
    // A picker in sending mode without a member sends nothing.
    auto picker = std::make_shared<RelationListViewController>();
    // The flag is set but fid is left empty, so there is nobody the choice could be saved for.
    picker->needRequest = true;
    nav()->pushViewController(picker, false);
    answered("Center/Friend/getRelationList");
    picker->didSelectObject({{"Id", 1}, {"Name", "爸爸"}}, {0, 0});
    settle();
    // Checked after settle, when a request started by the choice would already have been recorded.
    EXPECT_TRUE(requestsTo("Center/Friend/setRelation").empty());
}

}  // namespace

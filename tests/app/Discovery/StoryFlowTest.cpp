// The story player, the floating button, the story index, the search and the discover
// tab over the fixture server's story library, on the virtual clock with the
// simulated audio backend.
#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Constants.h"
#include "TabBarTestSupport.h"
#include "ViewControllers/Discovery/DiscoveryRegistration.h"
#include "ViewControllers/Discovery/DiscoveryViewController.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryViewController.h"
#include "ViewControllers/Discovery/ListenStory/SearchStoryViewController.h"
#include "ViewControllers/Discovery/ListenStory/StoryCenterActions.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "foundation/SecureStore.h"
#include "foundation/UserDefaults.h"
#include "graphics/Image.h"
#include "media/NowPlayingInfoCenter.h"
#include "media/RemoteControl.h"
#include "media/SimulatedAudio.h"
#include "services/SharingClient.h"
#include "testing/ui/UiDriver.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"

namespace {

class StoryFlowTest : public TabBarTest {
protected:
    void SetUp() override {
        TabBarTest::SetUp();
        // The shared floating button is made before the app's pictures are installed, as at launch.
        (void)button();
        gfx::ImageBundle::setResourceFolder(VELMOR_APP_RESOURCE_DIR);
        registerListFrameworkNibs();
        registerDiscoveryClasses();
        media::SimulatedTrack track;
        track.duration = 6.0;
        media::SimulatedAudio::shared().setDefaultTrack(track);
        sharing = services::ScriptedSharingClient::installed();
        signIn();
    }

    StoryPlayer& player() { return StoryPlayer::shareInstance(); }
    StoryPlayButton& button() { return StoryPlayButton::sharedInstance(); }
    bool audible() { return player().player && player().player->rate() == 1.0f; }
    std::size_t requests(const std::string& route) { return server->requestsFor(route).size(); }

    // Opens a story and lets its answer and the audio's readiness arrive.
    void open(const std::string& id) {
        const auto before = requests("Center/Story/playStory");
        player().creatPlayer(id);
        // The player's activity indicator is up from the request until its answer has been handled.
        ASSERT_TRUE(runUntil([&] {
            return requests("Center/Story/playStory") > before &&
                   !ui::Application::shared().isNetworkActivityIndicatorVisible();
        }));
        drain();
        advance(0.2);
    }
    bool flashed(const std::string& text, double duration) {
        for (const auto& record : ui::Hud::history())
            if (record.text == text && record.duration == duration) return true;
        return false;
    }
    void tapLikeAt(double seconds) {
        player().handleTapGesture();
        advance(seconds);
    }

    std::shared_ptr<services::ScriptedSharingClient> sharing;
    harness::UiDriver driver{window};
};

TEST_F(StoryFlowTest, AStoryOpensPlaysWithProgressLoopsAndPausesFromEveryControl) {
    EXPECT_EQ(player().playerView->frame().origin.y, screenHeight());  // parked below the screen
    open("1");
    EXPECT_EQ(player().playerView->frame().origin.y, 0);
    EXPECT_EQ(player().playerTitle->text(), "小熊的晚安");
    EXPECT_EQ(player().playerView->durationTimeLabel->text(), "00:06");
    EXPECT_EQ(userDefaults().stringForKey(kLastStoryIDKey), "1");
    EXPECT_TRUE(userDefaults().contains(kLastIamgeKey));
    EXPECT_TRUE(button().isPlay);
    EXPECT_FALSE(button().isFirstPlay);
    EXPECT_EQ(delegate->isPlay, true);
    EXPECT_TRUE(audible());
    EXPECT_TRUE(player().playerView->playBtn->isUserInteractionEnabled());
    // The body text is restyled once the page has loaded.
    ASSERT_TRUE(runUntil([&] { return player().playerView->webView->evaluatedScripts().size() >= 3; }));
    EXPECT_EQ(player().playerView->webView->evaluatedScripts().back(),
              "document.getElementsByTagName('body')[0].style.fontSize= '16px'");

    advance(2.0);
    EXPECT_EQ(player().playerView->currentTimeLabel->text(), "00:02");
    ASSERT_TRUE(media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo());
    EXPECT_EQ(media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()->title, "小熊的晚安");
    EXPECT_EQ(media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo()->artist, kStoryReader);

    // The end of the story starts it again on a new audio player.
    const auto first = player().player;
    advance(4.5);
    drain();
    EXPECT_TRUE(button().isXunHuan);
    EXPECT_NE(player().player, first);
    advance(0.3);
    EXPECT_TRUE(audible());
    EXPECT_TRUE(button().isPlay);

    // The play button pauses; the floating button's action resumes; the remote control pauses.
    ASSERT_TRUE(driver.tapById("story.play").ok());
    EXPECT_FALSE(button().isPlay);
    EXPECT_FALSE(audible());
    EXPECT_EQ(delegate->isPlay, false);
    button().qCenterButtonClick = lastStoryClick("1");
    button().playBtnClick();
    EXPECT_TRUE(button().isPlay);
    EXPECT_TRUE(audible());
    EXPECT_TRUE(button().isRotating());
    media::RemoteControlCenter::shared().send(
        {media::EventType::RemoteControl, media::EventSubtype::RemoteControlPause});
    drain();
    EXPECT_FALSE(button().isPlay);
    EXPECT_FALSE(button().isRotating());

    // The same story again while paused resumes it without a request.
    const auto asked = requests("Center/Story/playStory");
    player().creatPlayer("1");
    drain();
    EXPECT_TRUE(button().isPlay);
    EXPECT_EQ(requests("Center/Story/playStory"), asked);

    // Closing only moves the view down; playback goes on.
    ASSERT_TRUE(driver.tapById("story.close").ok());
    EXPECT_EQ(player().playerView->frame().origin.y, screenHeight());
    EXPECT_TRUE(audible());
}

// The same roads as a member takes them, by taps and typing only: the story library from the
// discover tab, a story played, paused and resumed, likes, the share sheet's copy and
// microblog rows, and a search typed and sent from the keyboard.
TEST_F(StoryFlowTest, AMemberListensLikesSharesAndSearchesThroughTheScreens) {
    auto search = [&] {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[2]);
        return nav ? std::dynamic_pointer_cast<SearchStoryViewController>(nav->topViewController()) : nullptr;
    };
    auto tap = [&](const std::string& id) {
        ASSERT_TRUE(runUntil([&] { return driver.findById(id) != nullptr; })) << id;
        drain();
        auto tapped = driver.tapById(id);
        ASSERT_TRUE(tapped.ok()) << id << ": " << tapped.error().message;
        drain();
        advance(0.5);
    };
    auto tapText = [&](const std::string& text) {
        ASSERT_TRUE(runUntil([&] { return driver.findByText(text) != nullptr; })) << text;
        auto tapped = driver.tapText(text);
        ASSERT_TRUE(tapped.ok()) << text << ": " << tapped.error().message;
        drain();
        advance(0.5);
    };
    // The member's information, as the app holds it once signed in (the search keeps its
    // history under the member's id).
    AppSession::sharedInstance().userInfo = json::Value{{"UserId", 1001}};
    tap("tab.2");
    tap("discover.module.0");
    tap("story.cover.1");
    ASSERT_TRUE(runUntil([&] { return player().playerTitle->text() == "小熊的晚安"; }));
    drain();
    advance(2.0);
    EXPECT_NE(player().playerView->currentTimeLabel->text(), "00:00");
    EXPECT_TRUE(audible());

    // Paused in the player and closed: the floating button, at its picture's size although it
    // was made before the pictures were installed, resumes the story and shows the player.
    tap("story.play");
    EXPECT_FALSE(audible());
    tap("story.close");
    EXPECT_EQ(player().playerView->frame().origin.y, screenHeight());
    const auto asked = requests("Center/Story/playStory");
    const auto start = gfx::Image::named(kSuspensionStartImage);
    ASSERT_TRUE(start);
    EXPECT_EQ(button().plusButton->frame().size, start->size());
    EXPECT_EQ(button().roundImg->frame().size, start->size());
    tap("storyButton");
    EXPECT_TRUE(audible());
    EXPECT_TRUE(button().isPlay);
    EXPECT_EQ(player().playerView->frame().origin.y, 0);

    // Paused again; the same story tapped in the index resumes it without asking the server again.
    tap("story.play");
    tap("story.close");
    EXPECT_FALSE(audible());
    tap("story.cover.1");
    EXPECT_TRUE(audible());
    EXPECT_TRUE(button().isPlay);
    EXPECT_EQ(player().playerView->frame().origin.y, 0);
    EXPECT_EQ(requests("Center/Story/playStory"), asked);

    // Three likes make one batch three seconds after the last.
    const auto likesBefore = requests("Center/Story/likeStory");
    for (int i = 0; i < 3; ++i) tap("story.like");
    advance(3.0);
    ASSERT_TRUE(runUntil([&] { return requests("Center/Story/likeStory") == likesBefore + 1; }));
    EXPECT_EQ(server->requestsFor("Center/Story/likeStory").back().formValue("num"), "3");
    EXPECT_EQ(server->requestsFor("Center/Story/likeStory").back().formValue("id"), "1");

    // The share sheet: the link copied; the microblog authorised first, then shared.
    advance(1.0);
    tap("story.share");
    tapText("复制链接");
    EXPECT_EQ(ui::Pasteboard::general().string(), player().ShareUrl);
    EXPECT_TRUE(flashed("已复制到粘贴板", 0.45));
    advance(1.0);
    tap("story.share");
    tapText("新浪微博");
    ASSERT_EQ(sharing->authorizations().size(), 1u);
    services::AuthorizationAnswer answer;
    answer.answer = nlohmann::json{{"access_token", "wb-token"}};
    ASSERT_TRUE(sharing->answerAuthorization(answer));
    drain();
    tap("story.share");
    tapText("新浪微博");
    ASSERT_EQ(sharing->shares().size(), 1u);
    EXPECT_EQ(sharing->shares()[0].accessToken, "wb-token");
    tap("story.close");

    // The search: typed and sent from the keyboard; its answer listed, the words kept.
    tap("story.search");
    auto typed = driver.typeText("月亮");
    ASSERT_TRUE(typed.ok()) << typed.error().message;
    ASSERT_TRUE(driver.pressReturn().ok());
    ASSERT_TRUE(runUntil([&] { return requests("Center/Story/searchStory") == 1; }));
    EXPECT_EQ(server->requestsFor("Center/Story/searchStory")[0].queryValue("str"), "月亮");
    ASSERT_TRUE(runUntil([&] { return driver.findByText("860次收听") != nullptr; }));
    ASSERT_TRUE(search());
    EXPECT_EQ(search()->storyListArray, (std::vector<std::string>{"月亮"}));

    // A result tapped opens in the player.
    tapText("月亮船");
    ASSERT_TRUE(
        runUntil([&] { return player().storyID == "2" && player().playerTitle->text() == "月亮船"; }));
    EXPECT_EQ(server->requestsFor("Center/Story/playStory").back().queryValue("id"), "2");
    EXPECT_EQ(player().playerView->frame().origin.y, 0);
}

TEST_F(StoryFlowTest, AMissingStoryAndAFailedFetchShowTheirNoticesAndForgetTheLastStory) {
    open("999");
    EXPECT_FALSE(player().undercarriageLabel->isHidden());
    EXPECT_FALSE(player().loadingBgView->isHidden());
    EXPECT_TRUE(player().loadingView->isHidden());
    EXPECT_TRUE(button().isNoNet);
    EXPECT_FALSE(userDefaults().contains(kLastStoryIDKey));
    EXPECT_FALSE(player().playerView->playBtn->isUserInteractionEnabled());

    server->scriptFailure("Center/Story/playStory", {fixture::FailureKind::Status, 500, 0, 1});
    open("2");
    EXPECT_FALSE(player().loadingView->isHidden());
    EXPECT_TRUE(player().undercarriageLabel->isHidden());
    // A tap on the reload placeholder asks again for the same story.
    ASSERT_TRUE(driver.tap(player().loadingView).ok());
    ASSERT_TRUE(runUntil([&] { return player().ShareTitle.has_value(); }));
    EXPECT_EQ(server->requestsFor("Center/Story/playStory").back().queryValue("id"), "2");
    EXPECT_TRUE(player().loadingView->isHidden());
    EXPECT_FALSE(button().isNoNet);
    EXPECT_EQ(player().playerTitle->text(), "月亮船");
}

TEST_F(StoryFlowTest, OpeningAnotherStoryCancelsOnlyThePendingStoryRequest) {
    server->scriptFailure("Center/Story/playStory", {fixture::FailureKind::Delay, 200, 1.0, 1});
    server->scriptFailure("Center/Share/getHotTags", {fixture::FailureKind::Delay, 200, 1.0, 1});
    Outcome other;
    API::Center::Share::getHotTags()->perform(other.onSuccess(), other.onFailure());
    player().creatPlayer("1");
    waitForRequests(2);
    player().creatPlayer("2");
    ASSERT_TRUE(runUntil([&] { return other.count() == 1 && player().ShareTitle.has_value(); }));
    EXPECT_EQ(other.successes.size(), 1u);  // the list request was left alone
    EXPECT_EQ(player().playerTitle->text(), "月亮船");
}

TEST_F(StoryFlowTest, LikesGoInBatchesToTheStoryTheyWereCollectedFor) {
    open("1");
    for (int i = 0; i < 5; ++i) tapLikeAt(1.0);
    EXPECT_TRUE(player().playerView->likeNumLabel->isHidden());
    advance(2.0);
    ASSERT_TRUE(runUntil([&] { return requests("Center/Story/likeStory") == 1; }));
    EXPECT_EQ(server->requestsFor("Center/Story/likeStory")[0].formValue("num"), "5");
    ASSERT_TRUE(runUntil([&] { return !player().playerView->likeNumLabel->isHidden(); }));
    EXPECT_EQ(player().playerView->likeNumLabel->text(), "101");

    // A tap made while a batch flies is not wiped out by that batch's answer.
    server->scriptFailure("Center/Story/likeStory", {fixture::FailureKind::Delay, 200, 0.5, 1});
    tapLikeAt(3.0);
    player().handleTapGesture();
    ASSERT_TRUE(runUntil([&] { return requests("Center/Story/likeStory") == 2; }));
    drain();
    advance(3.0);
    ASSERT_TRUE(runUntil([&] { return requests("Center/Story/likeStory") == 3; }));
    EXPECT_EQ(server->requestsFor("Center/Story/likeStory")[2].formValue("num"), "1");

    // Taps on one story go to it when another story opens within the three seconds.
    player().handleTapGesture();
    open("2");
    ASSERT_TRUE(runUntil([&] { return requests("Center/Story/likeStory") == 4; }));
    EXPECT_EQ(server->requestsFor("Center/Story/likeStory")[3].formValue("id"), "1");
    drain();
    EXPECT_EQ(player().playerView->likeNumLabel->text(), "40");  // story 2's own count

    // After sign-out nothing is sent for a batch still collecting.
    player().handleTapGesture();
    player().reset();
    advance(4.0);
    drain();
    EXPECT_EQ(requests("Center/Story/likeStory"), 4u);
}

TEST_F(StoryFlowTest, SharingCopiesTheLinkAndAuthorisesTheMicroblogOnce) {
    player().requetShareContent("Link");
    EXPECT_TRUE(flashed("分享失败", 0.25));
    EXPECT_FALSE(ui::Pasteboard::general().string());

    open("1");
    player().requetShareContent("Link");
    EXPECT_EQ(ui::Pasteboard::general().string(), player().ShareUrl);
    EXPECT_TRUE(flashed("已复制到粘贴板", 0.45));

    // Without the app and without a token: the authorisation, nothing shared.
    player().requetShareContent("Weibo");
    ASSERT_EQ(sharing->authorizations().size(), 1u);
    EXPECT_TRUE(sharing->shares().empty());
    services::AuthorizationAnswer answer;
    answer.answer = nlohmann::json{{"access_token", "wb-token"}};
    ASSERT_TRUE(sharing->answerAuthorization(answer));
    drain();
    EXPECT_EQ(fnd::SecureStore::standard().read(kWeiboTokenKey), "wb-token");
    EXPECT_FALSE(userDefaults().contains(kWeiboTokenKey));

    // Then through the web with the token.
    player().requetShareContent("Weibo");
    ASSERT_EQ(sharing->shares().size(), 1u);
    EXPECT_EQ(sharing->shares()[0].accessToken, "wb-token");
    ASSERT_TRUE(sharing->answerShare(true));
    drain();
    EXPECT_TRUE(flashed("分享成功", 0.25));
    EXPECT_EQ(userDefaults().stringForKey(kWeiboURLKey), player().ShareUrl);

    // Through the app a success is a success, also for the story shared before.
    ui::Hud::resetHistoryForTesting();
    sharing->setInstalled(services::SharePlatform::Microblog, true);
    player().requetShareContent("Weibo");
    ASSERT_TRUE(sharing->answerShare(true));
    drain();
    EXPECT_TRUE(flashed("分享成功", 0.5));
    EXPECT_FALSE(flashed("分享失败", 0.5));

    // The share sheet offers what is installed.
    sharing->setInstalled(services::SharePlatform::Messenger, true);
    advance(1.0);  // the flashes are gone
    auto tapped = driver.tapById("story.share");
    ASSERT_TRUE(tapped.ok()) << tapped.error().message;
    EXPECT_TRUE(driver.findByText("朋友圈"));
    EXPECT_FALSE(driver.findByText("QQ空间"));

    // Sign-out takes the token out of the secure store and out of the player.
    AppSession::sharedInstance().clearInfo();
    EXPECT_FALSE(fnd::SecureStore::standard().read(kWeiboTokenKey));
    EXPECT_EQ(player().accessToken, std::optional<std::string>(""));
    EXPECT_FALSE(button().isPlay);
    EXPECT_TRUE(button().isFirstPlay);
    EXPECT_FALSE(userDefaults().contains(kLastStoryIDKey));
}

TEST_F(StoryFlowTest, TheFloatingButtonsActionsFollowItsFlags) {
    struct Case {
        const char* name;
        bool noNet, firstPlay, playing;
        std::optional<bool> failed;
        bool looped;
        bool opens;    // asks the player for the story
        bool flashes;  // "播放异常"
    };
    const Case cases[] = {
        {"no network", true, false, false, false, false, false, false},
        {"first play", false, true, false, std::nullopt, false, true, false},
        {"failed and looped", false, false, false, true, true, true, false},
        {"failed, never looped", false, false, false, true, false, false, true},
        {"playing", false, false, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Hud::resetHistoryForTesting();
        userDefaults().setString(kLastStoryIDKey, "3");
        userDefaults().remove(kLastIamgeKey);
        auto& b = button();
        b.isNoNet = c.noNet, b.isFirstPlay = c.firstPlay, b.isPlay = c.playing, b.isPlayFaild = c.failed;
        b.isXunHuan = c.looped;
        player().storyID = "1";
        const auto before = requests("Center/Story/playStory");
        lastStoryClick("3")();
        drain();
        EXPECT_EQ(player().storyID,
                  c.opens ? std::optional<std::string>("3") : std::optional<std::string>("1"));
        EXPECT_EQ(flashed("播放异常", 0.25), c.flashes);
        EXPECT_EQ(player().playerView->frame().origin.y, 0);
        if (c.opens) {
            // The answer lands before the next case starts, or it would play into that one.
            ASSERT_TRUE(runUntil([&] { return requests("Center/Story/playStory") > before; }));
            ASSERT_TRUE(runUntil([&] { return userDefaults().contains(kLastIamgeKey); }));
        }
        drain();
        player().playerMusicViewHidden(true);
    }
    // Nothing to pick at random: "播放失败".
    button().isNoNet = false, button().isFirstPlay = true;
    randomStoryClick([] { return std::string(); })();
    EXPECT_TRUE(flashed("播放失败", 0.3));
}

TEST_F(StoryFlowTest, TheDiscoverTabClearsAMarkOnceAndOpensTheStoryLibrary) {
    delegate->discoverList = {json::Value{{"Id", "1"}, {"IsNew", 1}, {"NewMsg", "新故事上线"}}};
    tabs->setSelectedIndex(2);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[2]);
    ASSERT_TRUE(nav);
    auto discover = std::dynamic_pointer_cast<DiscoveryViewController>(nav->viewControllers().front());
    ASSERT_TRUE(discover);
    ASSERT_TRUE(runUntil([&] { return driver.findById("discover.module.0") != nullptr; }));
    drain();
    EXPECT_TRUE(driver.findByText("新故事上线"));
    // 听故事, 育儿百科 | 成长测评 ... : the family row, then the server's groups; the video module is
    // dropped.
    auto source = std::dynamic_pointer_cast<DiscoveryDataSource>(discover->dataSource());
    ASSERT_TRUE(source);
    ASSERT_EQ(source->items().size(), 4u);
    EXPECT_EQ(source->items()[3].size(), 1u);

    ASSERT_TRUE(driver.tapById("discover.module.0").ok());
    drain();
    ASSERT_TRUE(runUntil([&] { return requests("Discover/Index/clearDiscoverDot") == 1; }));
    EXPECT_EQ(server->requestsFor("Discover/Index/clearDiscoverDot")[0].formValue("mid"), "1");
    advance(0.5);
    auto index = std::dynamic_pointer_cast<ListenStoryViewController>(nav->topViewController());
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->isDiscoverVC);
    ASSERT_TRUE(runUntil([&] { return !index->storyItems.empty(); }));
    drain();
    EXPECT_EQ(requests("Center/Story/storyIndex"), 1u);  // the first refresh is swallowed
    EXPECT_EQ(index->titleArray.size(), 5u);
    EXPECT_EQ(index->recommendLable->text(), kStorySearchPrompt);
    EXPECT_EQ(index->storyItems.size(), 10u);

    // A category: its pages by "cate", the counts shortened, an empty one says so.
    auto delegateOfList = std::dynamic_pointer_cast<ListenStoryDelegate>(index->delegate());
    ASSERT_TRUE(delegateOfList && delegateOfList->sigmentView);
    delegateOfList->segmentDidSelectColumnIndex(*delegateOfList->sigmentView, 4);
    ASSERT_TRUE(runUntil([&] { return requests("Center/Story/storyPage") == 1; }));
    EXPECT_EQ(server->requestsFor("Center/Story/storyPage")[0].queryValue("cate"), "3");
    ASSERT_TRUE(runUntil([&] { return index->storyItems.size() == 2; }));
    drain();
    EXPECT_TRUE(driver.findByText("12.3万"));
    delegateOfList->segmentDidSelectColumnIndex(*delegateOfList->sigmentView, 5);
    ASSERT_TRUE(runUntil([&] { return index->storyItems.empty(); }));
    drain();
    EXPECT_TRUE(driver.findByText(kStoryCategoryEmptyText));

    // Tapping the module again sends nothing more.
    index->backDidTap();
    advance(0.5);
    ASSERT_TRUE(driver.tapById("discover.module.0").ok());
    drain();
    advance(0.5);
    EXPECT_EQ(requests("Discover/Index/clearDiscoverDot"), 1u);
    EXPECT_FALSE(StoryPlayButton::sharedInstance().superview() == nullptr);
}

// The labels showing `text` that nothing hides (neither they nor an enclosing view).
std::size_t shownTexts(const std::shared_ptr<ui::View>& view, const std::string& text) {
    if (!view || view->isHidden() || view->alpha() <= 0) return 0;
    std::size_t n = 0;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->text() == text) ++n;
    for (const auto& sub : view->subviews()) n += shownTexts(sub, text);
    return n;
}

TEST_F(StoryFlowTest, AFailedIndexShowsItsErrorAloneAndATapLoadsAgain) {
    server->scriptFailure("Center/Story/storyIndex", {fixture::FailureKind::Status, 500});
    auto nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    window->setRootViewController(nav);
    auto index = std::make_shared<ListenStoryViewController>();
    nav->pushViewController(index, false);
    window->layoutIfNeeded();
    EXPECT_EQ(shownTexts(window, "加载中..."), 1u);
    ASSERT_TRUE(runUntil([&] { return index->errorPlaceView != nullptr; }));
    advance(0.5);
    window->layoutIfNeeded();
    EXPECT_FALSE(index->bgView->isHidden());
    EXPECT_EQ(shownTexts(window, "出错啦"), 1u);
    EXPECT_EQ(shownTexts(window, "加载中..."), 0u);
    EXPECT_EQ(index->errorPlaceView->superview(), index->bgView);

    // A tap on the error loads again: the loading placeholder alone, then the stories.
    ASSERT_TRUE(driver.tap(index->errorPlaceView).ok());
    window->layoutIfNeeded();
    EXPECT_EQ(shownTexts(window, "出错啦"), 0u);
    EXPECT_EQ(shownTexts(window, "加载中..."), 1u);
    ASSERT_TRUE(runUntil([&] { return !index->storyItems.empty(); }));
    advance(0.5);
    EXPECT_TRUE(index->bgView->isHidden());
    EXPECT_EQ(shownTexts(window, "出错啦"), 0u);
    EXPECT_EQ(requests("Center/Story/storyIndex"), 2u);
    index->backDidTap();
    advance(0.5);
}

TEST_F(StoryFlowTest, SearchKeepsAHistoryPerMemberAndOpensAResult) {
    AppSession::sharedInstance().userInfo = json::Value{{"UserId", 1001}};
    auto nav = ui::NavigationController::withRoot(std::make_shared<ListenStoryViewController>());
    window->setRootViewController(nav);
    drain();
    auto search = std::make_shared<SearchStoryViewController>();
    nav->pushViewController(search, false);
    drain();
    search->searchBar->setText("");
    search->searchBarSearchButtonClicked(*search->searchBar);
    EXPECT_TRUE(flashed("请输入文字进行搜索", 0.25));
    search->searchBar->setText("月亮");
    search->searchBarSearchButtonClicked(*search->searchBar);
    ASSERT_TRUE(runUntil([&] { return requests("Center/Story/searchStory") == 1; }));
    {
        const auto sent = server->requestsFor("Center/Story/searchStory")[0];
        std::string all;
        for (const auto& [k, v] : sent.query) all += k + "=" + v + "&";
        EXPECT_EQ(sent.queryValue("str"), "月亮") << sent.method << " " << sent.path << " " << all;
    }
    ASSERT_TRUE(runUntil([&] { return driver.findByText("860次收听") != nullptr; }));
    EXPECT_EQ(search->storyListArray, (std::vector<std::string>{"月亮"}));
    const auto key = json::getString(*AppSession::sharedInstance().userInfo, "UserId");
    EXPECT_EQ(userDefaults().arrayForKey(key), (json::Value{"月亮"})) << key;

    search->searchBar->setText("找不到的故事");
    search->searchBarSearchButtonClicked(*search->searchBar);
    ASSERT_TRUE(runUntil([&] { return driver.findByText(kSearchEmptyResultText) != nullptr; }));

    // Another member keeps a history of their own.
    AppSession::sharedInstance().userInfo = json::Value{{"UserId", 1002}};
    auto other = std::make_shared<SearchStoryViewController>();
    nav->pushViewController(other, false);
    drain();
    EXPECT_TRUE(other->storyListArray.empty());
    EXPECT_EQ(search->storyListArray, (std::vector<std::string>{"找不到的故事", "月亮"}));

    // Back with the first member: typing shows the history again, a history row searches again
    // and a result tapped opens in the player.
    nav->popViewController(false);
    drain();
    advance(1.0);  // the flashes are gone
    ASSERT_TRUE(driver.typeText("的").ok());
    ASSERT_TRUE(runUntil([&] { return driver.findByText("月亮") != nullptr; }));
    drain();
    {
        auto again = driver.tapText("月亮");
        ASSERT_TRUE(again.ok()) << again.error().message;
    }
    ASSERT_TRUE(runUntil([&] { return requests("Center/Story/searchStory") == 3; }));
    EXPECT_EQ(server->requestsFor("Center/Story/searchStory")[2].queryValue("str"), "月亮");
    ASSERT_TRUE(runUntil([&] { return driver.findByText("860次收听") != nullptr; }));
    drain();
    auto tapped = driver.tapText("860次收听");
    ASSERT_TRUE(tapped.ok()) << tapped.error().message;
    ASSERT_TRUE(runUntil([&] { return player().ShareTitle.has_value(); }));
    EXPECT_EQ(player().storyID, "2");
}

// The search opens with the keyboard up over the lower rows of a long history: a drag of the list
// (a wheel turn in the desktop window) lowers it, and a row it covered then searches again.
TEST_F(StoryFlowTest, ADragOfTheSearchHistoryLowersTheKeyboardAndARowUnderItSearches) {
    checks::DesktopWindowFixture desktop;
    if (!desktop.open(window, [this] {
            advance(0.3);
            drain();
        }))
        GTEST_SKIP() << desktop.whyNot();
    AppSession::sharedInstance().userInfo = json::Value{{"UserId", 1001}};
    json::Value history = json::Value::array();
    for (int i = 0; i < 10; ++i) history.push_back("故事" + std::to_string(i));
    userDefaults().setArray("1001", history);
    auto nav = ui::NavigationController::withRoot(std::make_shared<ListenStoryViewController>());
    window->setRootViewController(nav);
    drain();
    auto search = std::make_shared<SearchStoryViewController>();
    nav->pushViewController(search, false);
    desktop.pump();
    ASSERT_TRUE(ui::Keyboard::shared().isVisible()) << "the search opens with the keyboard up";
    auto table = search->tableView();
    window->layoutIfNeeded();
    auto last = table->cellForRow(ui::IndexPath{0, 9});
    ASSERT_TRUE(last);
    auto reachable = [&](const ui::View& view) {
        window->layoutIfNeeded();
        const auto hit = window->hitTest(view.convertPointToView(view.bounds().center(), nullptr));
        return hit && (hit.get() == &view || hit->isDescendantOf(&view));
    };
    ASSERT_FALSE(reachable(*last)) << "the keyboard no longer covers the last history row";

    desktop.wheel(*table->cellForRow(ui::IndexPath{0, 0}), true);
    desktop.pump();
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the keyboard stayed up over the dragged history";
    last = table->cellForRow(ui::IndexPath{0, 9});
    ASSERT_TRUE(last && reachable(*last));
    desktop.click(*last);
    desktop.pump();
    ASSERT_TRUE(runUntil([&] { return requests("Center/Story/searchStory") == 1; }));
    EXPECT_EQ(server->requestsFor("Center/Story/searchStory")[0].queryValue("str"), "故事9");
}

}  // namespace

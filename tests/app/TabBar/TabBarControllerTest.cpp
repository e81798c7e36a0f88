// The tab bar: its tabs, the ranking tab's reload, and the story player driven by
// remote-control events and audio interruptions.
#include <gtest/gtest.h>

#include "Reusable/Constants.h"
#include "TabBarTestSupport.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "media/AudioSession.h"
#include "media/NowPlayingInfoCenter.h"
#include "testing/ui/UiDriver.h"
#include "ui/Application.h"
#include "ui/Device.h"

namespace {

// The centre is shared, so its count is useful only as a difference between two readings.
std::size_t nowPlayingWrites() {
    return media::NowPlayingInfoCenter::defaultCenter().writeCountForTesting();
}

// The button, the player and the stored story id are shared state that outlives a single case. A
// test therefore calls story() first to set all of it, then send() or interrupt(), and reads the
// result with playing() and audible().
class TabBarControllerTest : public TabBarTest {
protected:
    void SetUp() override {
        TabBarTest::SetUp();
        // The tests judge playback by this player's rate alone, which story() sets by hand, so no
        // audio has to arrive from the address.
        audio = media::AudioPlayer::create(media::PlayerItem::create("http://127.0.0.1:1/story.mp3"));
        StoryPlayer::shareInstance().player = audio;
    }

    // A story loaded and played before (or not), now playing (or not).
    void story(bool stored, bool playing, bool failed = false, bool firstPlay = false) {
        // The stored id decides whether the tab bar reacts at all: without it, remote-control
        // events and interruptions leave the story as it is.
        if (stored) {
            userDefaults().setString("LastStoryID", "88");
        } else {
            userDefaults().remove("LastStoryID");
        }
        auto& button = StoryPlayButton::sharedInstance();
        button.isPlay = playing;
        button.isPlayFaild = failed;
        button.isFirstPlay = firstPlay;
        // The player's own flag and the audio agree with the button, as playback leaves them.
        StoryPlayer::shareInstance().isPlay = playing;
        audio->setRate(playing ? 1.0f : 0.0f);
    }
    // Reads the button's flag, while audible() reads the audio's rate; checking both catches a
    // change that reaches one and not the other.
    bool playing() const { return StoryPlayButton::sharedInstance().isPlay; }
    bool audible() const { return audio->rate() == 1.0f; }

    // The capture starts before the event and the drain comes before the text is read, so lines
    // printed by work the event queues are included.
    std::string send(media::RemoteControlEvent event) {
        StdoutCapture out;
        media::RemoteControlCenter::shared().send(event);
        drain();
        return out.text();
    }
    // Unlike send(), this does not drain: the output and the state checked afterwards must be
    // complete when post() returns.
    std::string interrupt(nlohmann::json info) {
        StdoutCapture out;
        fnd::NotificationCenter::defaultCenter().post(media::kAudioSessionInterruptionNotification, nullptr,
                                                      std::move(info));
        return out.text();
    }

    std::shared_ptr<media::AudioPlayer> audio;
};

TEST_F(TabBarControllerTest, LoadingRegistersTheTabBarAndShowsTheStatusBar) {
    // Starts from the opposite of what is expected, hidden and changed with animation, so both
    // checks below fail unless loading makes its own change without animation.
    ui::Application::shared().setStatusBarHidden(true, true);
    gfx::ImageBundle::registerImage("happinesslist_on", gfx::Image::filled(gfx::Color::red(), {2, 2}));
    // SetUp has already loaded one tab bar; loading this second one must make the delegate point
    // to it instead.
    auto other = TabBarViewController::makeWithTabs();
    other->loadViewIfNeeded();
    EXPECT_EQ(delegate->tabBarController, other);
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    EXPECT_FALSE(ui::Application::shared().lastStatusBarChangeAnimated());

    const auto& controllers = other->viewControllers();
    ASSERT_EQ(controllers.size(), 4u);
    std::vector<std::string> titles;
    for (const auto& c : controllers) titles.push_back(c->tabBarItem().title);
    EXPECT_EQ(titles, (std::vector<std::string>{"首页", "排行榜", "发现", "我的"}));
    // Only the picture the bundle has is drawn; the others are simply missing.
    EXPECT_TRUE(controllers[1]->tabBarItem().selectedImage);
    EXPECT_FALSE(controllers[1]->tabBarItem().image);
    EXPECT_FALSE(controllers[0]->tabBarItem().image);
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(controllers[0]);
    ASSERT_TRUE(home);
    EXPECT_EQ(home->viewControllers().at(0)->className(), "HomeViewController");
}

TEST_F(TabBarControllerTest, EveryTapOnTheRankingTabAsksItToReload) {
    int reloads = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        TabBarViewController::kRefreshRankingNotification, [&](const fnd::Notification& n) {
            EXPECT_FALSE(n.object);
            ++reloads;
        });
    harness::UiDriver driver(window);
    ASSERT_TRUE(driver.tapById("tab.1").ok());
    // This tap lands on the tab already selected, so the reload has to follow from the tap and not
    // from a change of selection.
    ASSERT_TRUE(driver.tapById("tab.1").ok());
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(reloads, 2);
    for (const char* other : {"tab.0", "tab.2", "tab.3"}) ASSERT_TRUE(driver.tapById(other).ok());
    EXPECT_EQ(reloads, 2);
}

TEST_F(TabBarControllerTest, RemoteControlEventsToggleTheStory) {
    // Without these two, an event might print nothing and the cases below would fail for a reason
    // that has nothing to do with their own state.
    ASSERT_TRUE(media::RemoteControlCenter::shared().isReceiving());
    ASSERT_TRUE(ui::Application::shared().isReceivingRemoteControlEvents());
    using media::EventSubtype;
    using media::EventType;
    struct Case {
        const char* name;
        bool stored, playing, failed, firstPlay;
        media::RemoteControlEvent event;
        // The printed digits show how far the handler went. "0" appears for an event that arrives;
        // "1" follows if it is a remote-control event, a story is stored and the first play is
        // over; then 2, 3, 4 or 5 stands for play, pause, previous or next. A pause that gets
        // through prints 0, 1, 3.
        const char* output;
        bool playingAfter;
    };
    // Play and pause act alike: either one flips the current state, so pause while paused starts
    // the story. After a failed play the state stays as it was, true to true and false to false,
    // though the digits are still printed. The other subtypes leave playback alone.
    const Case cases[] = {
        {"play while playing pauses",
         true,
         true,
         false,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlPlay},
         "0\n1\n2\n",
         false},
        {"play while paused plays",
         true,
         false,
         false,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlPlay},
         "0\n1\n2\n",
         true},
        {"pause while paused plays",
         true,
         false,
         false,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlPause},
         "0\n1\n3\n",
         true},
        {"pause after a failed play",
         true,
         true,
         true,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlPause},
         "0\n1\n3\n",
         true},
        {"play after a failed play",
         true,
         false,
         true,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlPlay},
         "0\n1\n2\n",
         false},
        {"previous track",
         true,
         true,
         false,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlPreviousTrack},
         "0\n1\n4\n",
         true},
        {"next track",
         true,
         true,
         false,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlNextTrack},
         "0\n1\n5\n",
         true},
        {"toggle",
         true,
         true,
         false,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlTogglePlayPause},
         "0\n1\n",
         true},
        {"stop",
         true,
         true,
         false,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlStop},
         "0\n1\n",
         true},
        {"seeking",
         true,
         true,
         false,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlBeginSeekingForward},
         "0\n1\n",
         true},
        {"no story stored",
         false,
         true,
         false,
         false,
         {EventType::RemoteControl, EventSubtype::RemoteControlPause},
         "0\n",
         true},
        {"before the first play",
         true,
         true,
         false,
         true,
         {EventType::RemoteControl, EventSubtype::RemoteControlPause},
         "0\n",
         true},
        {"not a remote-control event",
         true,
         true,
         false,
         false,
         {EventType::Motion, EventSubtype::RemoteControlPause},
         "0\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        story(c.stored, c.playing, c.failed, c.firstPlay);
        EXPECT_EQ(send(c.event), c.output);
        EXPECT_EQ(playing(), c.playingAfter);
        // story() does not set the delegate's own flag, so it may still hold an earlier case's
        // value; it is compared only when this event toggled playback.
        const bool toggled = c.playing != c.playingAfter;
        EXPECT_EQ(audible(), c.playingAfter);
        if (toggled) {
            EXPECT_EQ(delegate->isPlay, c.playingAfter);
        }
    }
}

TEST_F(TabBarControllerTest, RemoteControlEventsReachOnlyAnAppearedTabBarOnAMultitaskingDevice) {
    // The tab bar from SetUp has already turned receiving on; without this reset the check for
    // false below could not hold.
    media::RemoteControlCenter::shared().resetForTesting();
    auto settings = ui::DeviceSettings{};
    settings.multitaskingSupported = false;
    ASSERT_TRUE(ui::Device::current().configure(settings).ok());
    auto other = TabBarViewController::makeWithTabs();
    window->setRootViewController(other);
    drain();
    EXPECT_FALSE(media::RemoteControlCenter::shared().isReceiving());

    // The default settings bring multitasking support back before the next tab bar is built.
    ASSERT_TRUE(ui::Device::current().configure(ui::DeviceSettings{}).ok());
    auto next = TabBarViewController::makeWithTabs();
    next->loadViewIfNeeded();
    story(true, true);
    // This tab bar is loaded but not yet in the window. Not even "0" is printed, so the event does
    // not reach it.
    EXPECT_EQ(send({media::EventType::RemoteControl, media::EventSubtype::RemoteControlPause}), "");
    window->setRootViewController(next);
    drain();
    EXPECT_EQ(send({media::EventType::RemoteControl, media::EventSubtype::RemoteControlPause}), "0\n1\n3\n");
    // One toggle from playing ends in paused. Had the earlier event also been acted on, the second
    // would have started the story again.
    EXPECT_FALSE(playing());
}

TEST_F(TabBarControllerTest, InterruptionsPauseAPlayingStoryAndResumeItWhenAsked) {
    const std::string began = "******************打断了******************\n";
    const std::string ended = "******************恢复了******************\n";
    // Type 1 begins an interruption and type 0 ends it; option 1 on the end asks for playback to
    // resume.
    const nlohmann::json beginInfo = {{media::kInterruptionTypeKey, 1}};
    const nlohmann::json resumeInfo = {{media::kInterruptionTypeKey, 0u},
                                       {media::kInterruptionOptionKey, 1u}};
    const nlohmann::json endInfo = {{media::kInterruptionTypeKey, 0u}, {media::kInterruptionOptionKey, 0u}};
    const nlohmann::json bareEndInfo = {{media::kInterruptionTypeKey, 0u}};

    // Nothing plays: nothing is paused, and the end only says so.
    story(true, false);
    // The flag records whether an interruption paused the story, and the end resumes only if it is
    // up. It is raised by hand here to show that a beginning with nothing playing lowers it.
    tabs->isNeed = true;
    EXPECT_EQ(interrupt(beginInfo), "");
    EXPECT_FALSE(tabs->isNeed);
    EXPECT_EQ(interrupt(resumeInfo), ended);
    EXPECT_FALSE(audible());

    // Playing: paused, then the lock screen is written before the story plays again.
    story(true, true);
    EXPECT_EQ(interrupt(beginInfo), began);
    EXPECT_TRUE(tabs->isNeed);
    EXPECT_FALSE(playing());
    EXPECT_FALSE(audible());
    // Read after the pause, so the single write counted below belongs to the resume.
    const auto writesBefore = nowPlayingWrites();
    EXPECT_EQ(interrupt(resumeInfo), ended);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(audible());
    EXPECT_EQ(nowPlayingWrites(), writesBefore + 1);
    EXPECT_TRUE(tabs->isNeed);  // kept until the next interruption begins

    // An end that does not ask to resume, with or without the option, leaves it paused.
    for (const auto& info : {endInfo, bareEndInfo}) {
        // The previous pass leaves the story paused, and a beginning would then pause nothing and
        // print nothing, so playback is set up again.
        story(true, true);
        EXPECT_EQ(interrupt(beginInfo), began);
        EXPECT_EQ(interrupt(info), ended);
        EXPECT_FALSE(playing());
        EXPECT_FALSE(audible());
    }

    // No story stored since the last reset: only the flag is cleared.
    story(false, true);
    // The button says playing, yet without a stored story the beginning neither pauses nor prints.
    EXPECT_EQ(interrupt(beginInfo), "");
    EXPECT_FALSE(tabs->isNeed);
    EXPECT_TRUE(playing());

    // Another type, or none, does nothing.
    story(true, true);
    tabs->isNeed = true;
    EXPECT_EQ(interrupt({{media::kInterruptionTypeKey, 2}}), "");
    EXPECT_EQ(interrupt(nlohmann::json::object()), "");
    // Null information is not even an object, so the handler must cope with having no keys to look
    // up.
    EXPECT_EQ(interrupt(nullptr), "");
    EXPECT_TRUE(tabs->isNeed);
    EXPECT_TRUE(audible());
}

TEST_F(TabBarControllerTest, TheAudioSessionsOwnInterruptionsArriveAndARemovedTabBarStopsListening) {
    story(true, true);
    StdoutCapture out;
    // These go through the audio session itself instead of a hand-made post, which shows that its
    // notification carries what the tab bar reads. The story is playing at the end because the
    // first call paused it and the second resumed it.
    media::AudioSession::sharedInstance().beginInterruptionForTesting();
    media::AudioSession::sharedInstance().endInterruptionForTesting(media::InterruptionOptions::ShouldResume);
    drain();
    EXPECT_TRUE(audible());
    EXPECT_TRUE(playing());

    // Once released, the tab bar hears nothing more.
    window->setRootViewController(nullptr);
    delegate->tabBarController = nullptr;
    // The weak pointer has to be taken before the last owner here lets go. The window, the
    // delegate and the fixture each hold the tab bar, so all three must release it, and the drain
    // lets queued work drop its references before the expiry check. From here on `tabs` is null.
    std::weak_ptr<TabBarViewController> gone = tabs;
    tabs.reset();
    drain();
    ASSERT_TRUE(gone.expired());
    media::AudioSession::sharedInstance().beginInterruptionForTesting();
    drain();
    // A tab bar still listening would have paused the story, as it did in the first half.
    EXPECT_TRUE(playing());
    EXPECT_TRUE(audible());
}

}  // namespace

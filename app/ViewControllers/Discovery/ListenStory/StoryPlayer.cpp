#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"

#include "Reusable/AppShellHooks.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "foundation/Testing.h"
#include "foundation/UserDefaults.h"
#include "media/NowPlayingInfoCenter.h"

namespace {

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.StoryPlayer", [] { StoryPlayer::shareInstance().resetForTesting(); });
    return true;
}();

}  // namespace

StoryPlayer& StoryPlayer::shareInstance() {
    static StoryPlayer* instance = new StoryPlayer();
    return *instance;
}

void StoryPlayer::reset() {
    currentStoryId.clear();
    readyToPlay = false;
    isPlay = false;
    if (player) player->pause();
    auto& button = StoryPlayButton::sharedInstance();
    button.isFirstPlay = true;
    button.isPlay = false;
    button.playFailed = false;
    clearNowPlayingInfoCenter();
    auto& defaults = fnd::UserDefaults::standard();
    defaults.remove("LastIamge");
    defaults.remove("LastStoryID");
    defaults.synchronize();
    keepPlayingTimerActive = false;
}

void StoryPlayerView::setUp() {
    ui::View::setUp();
    playBtn = ui::make<ui::Button>();
    playBtn->setImage(gfx::Image::named("play"));
    addSubview(playBtn);
}

void StoryPlayer::playBtnClick(ui::Button& button) {
    auto& floating = StoryPlayButton::sharedInstance();
    const bool playing = !floating.isPlay;
    floating.isPlay = playing;
    isPlay = playing;
    keepPlayingTimerActive = playing;
    AppShellHooks::current().setIsPlay(playing);
    button.setImage(gfx::Image::named(playing ? "pause" : "play"));
    if (!player) return;
    if (playing) {
        player->play();
    } else {
        player->pause();
    }
}

void StoryPlayer::configNowPlayingInfoCenter() {
    media::NowPlayingInfo info;
    if (!currentStoryTitle.empty()) info.title = currentStoryTitle;
    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
}

void StoryPlayer::clearNowPlayingInfoCenter() {
    ++nowPlayingInfoClearCount;
}

void StoryPlayer::resetForTesting() {
    *this = StoryPlayer();
}

void resetStoryPlayback() {
    StoryPlayer::shareInstance().reset();
    StoryPlayButton::sharedInstance().reset();
}

void resumeStoryPlayback() {
    auto& player = StoryPlayer::shareInstance();
    if (StoryPlayButton::sharedInstance().isPlay && player.player) player.player->play();
}

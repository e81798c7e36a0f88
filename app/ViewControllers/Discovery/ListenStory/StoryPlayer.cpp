#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"

#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "foundation/Testing.h"
#include "foundation/UserDefaults.h"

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

void StoryPlayer::clearNowPlayingInfoCenter() {
    ++nowPlayingInfoClearCount;
}

void StoryPlayer::resetForTesting() {
    *this = StoryPlayer();
}

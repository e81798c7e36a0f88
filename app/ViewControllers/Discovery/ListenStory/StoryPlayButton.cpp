#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"

#include "foundation/Testing.h"

namespace {

[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.StoryPlayButton",
                              [] { StoryPlayButton::sharedInstance().resetForTesting(); });
    return true;
}();

}  // namespace

StoryPlayButton& StoryPlayButton::sharedInstance() {
    static StoryPlayButton* instance = new StoryPlayButton();
    return *instance;
}

void StoryPlayButton::reset() {
    plusButtonImage.clear();
    coverImage.clear();
    playImage.clear();
    isPlay = false;
    plusButtonBackgroundImage = "Suspension_start";
    rotating = false;
}

void StoryPlayButton::resetForTesting() {
    *this = StoryPlayButton();
}

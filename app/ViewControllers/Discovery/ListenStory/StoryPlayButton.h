// The single floating story play button: so far its flags and its reset. Created on
// first use, never released. Main thread.
#pragma once

#include <string>

class StoryPlayButton {
public:
    static StoryPlayButton& sharedInstance();

    bool isPlay = false;  // true while a story plays
    bool isFirstPlay = true;
    bool playFailed = false;
    std::string plusButtonImage;
    std::string plusButtonBackgroundImage;
    std::string coverImage;
    std::string playImage;
    bool rotating = false;  // the rotation animation under transImageAnimationKey

    // Clears the images, stops playing, shows "Suspension_start" and stops the rotation.
    void reset();

    void resetForTesting();
};

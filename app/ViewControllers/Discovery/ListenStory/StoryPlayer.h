// The single story player: so far only what sign-out, the network's return and the
// lock-screen controls need of it (its audio player, its view's play button, the
// play/pause toggle, the now-playing information, its reset). Created on first use,
// never released. Main thread.
#pragma once

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/View.h"

// The audio player of a loaded story.
class StoryAudioPlayer {
public:
    virtual ~StoryAudioPlayer() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
};

// The player's full-screen view; so far only its play/pause button.
class StoryPlayerView : public ui::View {
public:
    std::string className() const override { return "StoryPlayerView"; }
    std::shared_ptr<ui::Button> playBtn;

protected:
    void setUp() override;
};

class StoryPlayer {
public:
    static StoryPlayer& shareInstance();

    std::shared_ptr<StoryAudioPlayer> player;  // absent until a story is loaded
    std::string currentStoryId;
    bool readyToPlay = false;
    bool keepPlayingTimerActive = false;
    int nowPlayingInfoClearCount = 0;
    bool isPlay = false;
    std::string currentStoryTitle;
    std::shared_ptr<StoryPlayerView> playerView = ui::make<StoryPlayerView>();

    // The play/pause toggle: flips the player's and the floating button's state, the
    // keep-playing timer and the delegate's playing flag, swaps the button's image and
    // plays or pauses the audio.
    void playBtnClick(ui::Button& button);
    // Writes the current story into the lock screen's now-playing information.
    void configNowPlayingInfoCenter();

    // Forgets the story: ids and flags, pauses, resets the floating button, clears the
    // lock-screen information and the stored last story, drops the keep-playing timer.
    void reset();
    void clearNowPlayingInfoCenter();

    void resetForTesting();
};

// What the session asks of the player (through AppShellHooks): the player and its
// floating button back to their first state; playing on after the network returned.
void resetStoryPlayback();
void resumeStoryPlayback();

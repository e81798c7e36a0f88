// The single story player: so far only what sign-out and the network's return need
// of it (its audio player, its reset). Created on first use, never released.
// Main thread.
#pragma once

#include <memory>
#include <string>

// The audio player of a loaded story.
class StoryAudioPlayer {
public:
    virtual ~StoryAudioPlayer() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
};

class StoryPlayer {
public:
    static StoryPlayer& shareInstance();

    std::shared_ptr<StoryAudioPlayer> player;  // absent until a story is loaded
    std::string currentStoryId;
    bool readyToPlay = false;
    bool keepPlayingTimerActive = false;
    int nowPlayingInfoClearCount = 0;

    // Forgets the story: ids and flags, pauses, resets the floating button, clears the
    // lock-screen information and the stored last story, drops the keep-playing timer.
    void reset();
    void clearNowPlayingInfoCenter();

    void resetForTesting();
};

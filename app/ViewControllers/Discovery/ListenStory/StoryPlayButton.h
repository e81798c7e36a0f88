// The single floating story play button the story screens put over their content:
// a white capsule carrying a round button with the cover of the player's story,
// turning slowly while it plays. It is also the shared record of the player's state
// (playing, audio verdict, first play, failed fetch, looped) that the story screens,
// the application delegate, the tab bar and the session read. It decides nothing: a
// tap runs the action a screen installed. Created on first use, never released.
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/View.h"

inline constexpr const char* kSuspensionStartImage = "Suspension_start";

class StoryPlayButton : public ui::View {
public:
    static StoryPlayButton& sharedInstance();
    std::string className() const override { return "StoryPlayButton"; }

    bool isPlay = false;
    std::optional<bool> isPlayFaild;  // none before the first verdict on an audio item
    bool isFirstPlay = true;
    bool isNoNet = false;
    bool isXunHuan = false;
    std::shared_ptr<ui::ImageView> roundImg;
    std::shared_ptr<ui::ImageView> playImg;
    std::function<void()> qCenterButtonClick;
    std::shared_ptr<ui::Button> plusButton;

    // The tap of the button and of the cover: runs qCenterButtonClick when set.
    virtual void playBtnClick();
    void layoutSubviews() override;
    // Starts the rotation, or restarts it from angle 0.
    virtual void transImage();
    // Back to the first look; clears isPlay only among the flags.
    virtual void reset();
    // Stops the rotation (removes the animation under transImageAnimationKey).
    void stopRotation();
    bool isRotating() const;
    // The round button and its cover take the start picture's size (nothing while the app's
    // pictures are not installed).
    void fitToPicture();

    // A fresh button in place of the shared one (tests).
    static void resetForTesting();

    explicit StoryPlayButton(ui::Rect frame = {});

protected:
    void setUp() override;
};

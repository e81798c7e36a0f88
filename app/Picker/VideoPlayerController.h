// The picker's page that plays one library video before it is picked; "确定" finishes the
// picker with the video's still image and asset. Until the player item arrives the page
// shows only its title; then it waits paused, with its bars and the play image. A tap on the
// video plays it full screen, another tap (or the end) pauses it. Main thread.
#pragma once

#include <memory>

#include "Picker/AssetModel.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"
#include "media/AudioPlayer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"

class VideoPlayerController : public ui::ViewController {
public:
    std::string className() const override { return "VideoPlayerController"; }

    AssetModelPtr model;
    const gfx::ImagePtr& cover() const { return cover_; }
    const std::shared_ptr<media::AudioPlayer>& player() const { return player_; }
    // The player's layer over the page's bounds: the player's current picture (the still image
    // until the first one arrives).
    std::shared_ptr<ui::ImageView> playerLayer() const { return playerLayer_; }
    std::shared_ptr<ui::Button> playButton() const { return playButton_; }
    std::shared_ptr<ui::View> toolBar() const { return toolBar_; }
    std::shared_ptr<ui::Button> okButton() const { return okButton_; }

    void viewDidLoad() override;
    void playButtonClick();
    void pausePlayerAndShowNaviBar();
    void okButtonClick();

private:
    void configMoviePlayer();
    void configPlayer(std::shared_ptr<media::PlayerItem> item);
    void configPlayButton();
    void configBottomToolBar();

    std::shared_ptr<media::AudioPlayer> player_;
    gfx::ImagePtr cover_;
    std::shared_ptr<ui::ImageView> playerLayer_;
    std::shared_ptr<ui::Button> playButton_;
    std::shared_ptr<ui::View> toolBar_;
    std::shared_ptr<ui::Button> okButton_;
    fnd::ObserverToken endObserver_;
};

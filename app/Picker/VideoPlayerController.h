// The picker's page that plays one library video before it is picked; "确定" finishes the
// picker with the video's still image and asset. Until the player item arrives the page
// shows only its title. Main thread.
#pragma once

#include <memory>

#include "Picker/AssetModel.h"
#include "graphics/Image.h"
#include "ui/Button.h"
#include "ui/ViewController.h"

class VideoPlayerController : public ui::ViewController {
public:
    std::string className() const override { return "VideoPlayerController"; }

    AssetModelPtr model;
    const gfx::ImagePtr& cover() const { return cover_; }
    std::shared_ptr<ui::Button> playButton() const { return playButton_; }
    std::shared_ptr<ui::View> toolBar() const { return toolBar_; }
    std::shared_ptr<ui::Button> okButton() const { return okButton_; }

    void viewDidLoad() override;
    void okButtonClick();

private:
    void configMoviePlayer();
    void configBottomToolBar();

    gfx::ImagePtr cover_;
    std::shared_ptr<ui::Button> playButton_;
    std::shared_ptr<ui::View> toolBar_;
    std::shared_ptr<ui::Button> okButton_;
};

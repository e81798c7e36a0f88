/*
 * Plays one picked video full screen and hands it to the picker when confirmed. Loading starts two
 * independent requests, one for a cover picture and one for the player item, and the controls are
 * built only when the item arrives. From then on playButtonClick and pausePlayerAndShowNaviBar
 * switch between playing with the bars hidden and paused with them shown. Reaching the end of the
 * video takes the same way back as a pause.
 */
#include "Picker/VideoPlayerController.h"

#include "Picker/ImageManager.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PickerViews.h"
#include "Picker/UIImage+MyBundle.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

void VideoPlayerController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::black());
    setTitle("视频预览");
    configMoviePlayer();
}

void VideoPlayerController::configMoviePlayer() {
    // Without a model the page stays black with its title, and no player or controls are made.
    if (!model) return;
    auto weak = ui::weakFrom(this);
    ImageManager::manager().getPhotoWithAsset(
        model->asset, [weak](gfx::ImagePtr photo, const media::ImageInfo&, bool) {
            auto self = weak.lock();
            if (!self) return;
            // Kept even when a video frame is already showing, because okButtonClick passes the
            // cover on and a null frame falls back to it.
            self->cover_ = std::move(photo);
            // The video's own picture, once there, stays.
            if (self->playerLayer_ && !self->player_->currentVideoFrame())
                self->playerLayer_->setImage(self->cover_);
        });
    ImageManager::manager().getVideoWithAsset(
        model->asset, [weak](std::shared_ptr<media::PlayerItem> item, const media::ImageInfo&) {
            if (auto self = weak.lock()) self->configPlayer(std::move(item));
        });
}

void VideoPlayerController::configPlayer(std::shared_ptr<media::PlayerItem> item) {
    // The first usable item wins. A second answer would otherwise stack another layer, button and
    // toolbar and add another observer.
    if (!item || player_) return;
    player_ = media::AudioPlayer::create(item);
    // The layer draws the player's pictures; the still image stands in until the first one.
    playerLayer_ = makeView<ui::ImageView>(view()->bounds());
    playerLayer_->setContentMode(ui::ContentMode::ScaleAspectFit);
    playerLayer_->setImage(player_->currentVideoFrame() ? player_->currentVideoFrame() : cover_);
    // Added before the play button and the toolbar, so both lie above the picture and receive the
    // touches.
    view()->addSubview(playerLayer_);
    // The player belongs to this page and keeps the handler, so a strong capture would keep both
    // alive for good.
    player_->setVideoFrameHandler([weak = ui::weakFrom(this)](const gfx::ImagePtr& frame) {
        auto self = weak.lock();
        if (!self || !self->playerLayer_) return;
        self->playerLayer_->setImage(frame ? frame : self->cover_);
    });
    configPlayButton();
    configBottomToolBar();
    auto weak = ui::weakFrom(this);
    // The last argument limits the observer to this item, so the end of another player's item does
    // not pause this page.
    endObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification,
        [weak](const fnd::Notification&) {
            if (auto self = weak.lock()) self->pausePlayerAndShowNaviBar();
        },
        item.get());
}

void VideoPlayerController::configPlayButton() {
    const auto size = view()->bounds().size;
    // Fills the space between the 64 points at the top and the 44-point toolbar: on a 667-point
    // view it is 559 high. The large area lets a tap nearly anywhere on the video count.
    playButton_ = makeView<ui::Button>(ui::Rect{0, 64, size.width, size.height - 64 - 44});
    playButton_->setImage(imageNamedFromMyBundle("MMVideoPreviewPlay.png"));
    playButton_->setImage(imageNamedFromMyBundle("MMVideoPreviewPlayHL.png"), ui::ControlState::Highlighted);
    playButton_->setAccessibilityIdentifier("picker.video.play");
    playButton_->addTarget(this, &VideoPlayerController::playButtonClick, ui::ControlEvent::TouchUpInside);
    view()->addSubview(playButton_);
}

void VideoPlayerController::configBottomToolBar() {
    const auto size = view()->bounds().size;
    toolBar_ = makeView<ui::View>(ui::Rect{0, size.height - 44, size.width, 44});
    toolBar_->setBackgroundColor(gfx::Color::rgba(34 / 255.0, 34 / 255.0, 34 / 255.0));
    toolBar_->setAlpha(0.7);
    // 56 from the right edge less the width of 44 leaves a margin of 12.
    okButton_ = makeView<ui::Button>(ui::Rect{size.width - 56, 0, 44, 44});
    okButton_->titleLabel()->setFont(gfx::Font::systemFont(16));
    okButton_->setTitle("确定");
    if (auto picker = pickerOf(*this)) okButton_->setTitleColor(picker->oKButtonTitleColorNormal);
    okButton_->addTarget(this, &VideoPlayerController::okButtonClick, ui::ControlEvent::TouchUpInside);
    toolBar_->addSubview(okButton_);
    view()->addSubview(toolBar_);
}

// One button for both directions: a rate other than 0 means the video is running, so the tap
// pauses it.
void VideoPlayerController::playButtonClick() {
    if (!player_) return;
    if (player_->rate() != 0) {
        pausePlayerAndShowNaviBar();
        return;
    }
    const auto item = player_->currentItem();
    // An item standing at its end has nothing left to play, so it goes back to the start first.
    if (item && item->currentTime().value == item->duration().value) player_->seek(media::MediaTime::zero());
    player_->play();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    // Needs no null check: configPlayer creates the toolbar and the play button in the same run
    // that sets player_, which was tested above.
    toolBar_->setHidden(true);
    // The button stays as a clear tap area over the video, so a tap pauses.
    playButton_->setImage(nullptr);
    ui::Application::shared().setStatusBarHidden(true);
}

// Undoes what playButtonClick hid and puts the play picture back. Calling it while already paused
// just sets the same state again.
void VideoPlayerController::pausePlayerAndShowNaviBar() {
    if (!player_) return;
    player_->pause();
    toolBar_->setHidden(false);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    playButton_->setImage(imageNamedFromMyBundle("MMVideoPreviewPlay.png"));
    ui::Application::shared().setStatusBarHidden(false);
}

// Tells the delegate, if it still exists, and then the handler, if one is set; both can be told
// about the same video. The cover may still be null when its request has not been answered.
// Dismissal comes last, so both are called while the picker is still presented.
void VideoPlayerController::okButtonClick() {
    auto picker = pickerOf(*this);
    if (!picker || !model) return;
    if (auto delegate = picker->pickerDelegate.lock())
        delegate->imagePickerControllerDidFinishPickingVideo(*picker, cover_, model->asset);
    if (picker->didFinishPickingVideoHandle) picker->didFinishPickingVideoHandle(cover_, model->asset);
    picker->dismiss(true);
}

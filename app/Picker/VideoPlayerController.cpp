#include "Picker/VideoPlayerController.h"

#include "Picker/ImageManager.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PickerViews.h"
#include "Picker/UIImage+MyBundle.h"

void VideoPlayerController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::black());
    setTitle("视频预览");
    configMoviePlayer();
}

void VideoPlayerController::configMoviePlayer() {
    if (!model) return;
    auto weak = ui::weakFrom(this);
    ImageManager::manager().getPhotoWithAsset(model->asset,
                                              [weak](gfx::ImagePtr photo, const media::ImageInfo&, bool) {
                                                  if (auto self = weak.lock())
                                                      self->cover_ = std::move(photo);
                                              });
    ImageManager::manager().getVideoWithAsset(
        model->asset, [weak](std::shared_ptr<media::PlayerItem>, const media::ImageInfo&) {
            auto self = weak.lock();
            if (!self) return;
            const auto size = self->view()->bounds().size;
            self->playButton_ = makeView<ui::Button>(ui::Rect{0, 64, size.width, size.height - 64 - 44});
            self->playButton_->setImage(imageNamedFromMyBundle("MMVideoPreviewPlay.png"));
            self->playButton_->setImage(imageNamedFromMyBundle("MMVideoPreviewPlayHL.png"),
                                        ui::ControlState::Highlighted);
            self->view()->addSubview(self->playButton_);
            self->configBottomToolBar();
        });
}

void VideoPlayerController::configBottomToolBar() {
    const auto size = view()->bounds().size;
    toolBar_ = makeView<ui::View>(ui::Rect{0, size.height - 44, size.width, 44});
    toolBar_->setBackgroundColor(gfx::Color::rgba(34 / 255.0, 34 / 255.0, 34 / 255.0));
    toolBar_->setAlpha(0.7);
    okButton_ = makeView<ui::Button>(ui::Rect{size.width - 56, 0, 44, 44});
    okButton_->titleLabel()->setFont(gfx::Font::systemFont(16));
    okButton_->setTitle("确定");
    if (auto picker = pickerOf(*this)) okButton_->setTitleColor(picker->oKButtonTitleColorNormal);
    auto weak = ui::weakFrom(this);
    okButton_->addTarget(
        weak,
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->okButtonClick();
        },
        ui::ControlEvent::TouchUpInside);
    toolBar_->addSubview(okButton_);
    view()->addSubview(toolBar_);
}

void VideoPlayerController::okButtonClick() {
    auto picker = pickerOf(*this);
    if (!picker || !model) return;
    if (auto delegate = picker->pickerDelegate.lock())
        delegate->imagePickerControllerDidFinishPickingVideo(*picker, cover_, model->asset);
    if (picker->didFinishPickingVideoHandle) picker->didFinishPickingVideoHandle(cover_, model->asset);
    picker->dismiss(true);
}

/*
 * Decides what the shared StoryPlayButton looks like and does on a screen. setSuspensionBtn reads
 * the last story from the defaults, installs a tap action and places the button on the key window.
 * StoryPlayButton::playBtnClick later runs that action, which goes through centerTap. The button's
 * flags are read at the tap, so one installed action follows the playback state as it changes.
 */
#include "ViewControllers/Discovery/ListenStory/StoryCenterActions.h"

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/WebAddress.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"
#include "foundation/UserDefaults.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/Window.h"
#include "webimage/ImageView+WebCache.h"

namespace {

void flash(const std::string& text, double seconds) {
    if (auto window = ui::Application::shared().keyWindow()) ui::Hud::flash(window, text, seconds);
}

void showPlayer() {
    StoryPlayer::shareInstance().playerMusicViewHidden(false);
}

// The cases both actions share; the first-play and the failed-and-looped cases differ.
void centerTap(const std::function<void()>& firstPlay, const std::function<void()>& failedAfterLoop) {
    auto& button = StoryPlayButton::sharedInstance();
    auto& player = StoryPlayer::shareInstance();
    if (button.isNoNet) {
        showPlayer();
    } else if (button.isFirstPlay) {
        button.stopRotation();
        firstPlay();
    } else if (!button.isPlay && button.isPlayFaild == false) {
        button.stopRotation();
        player.playBtnClick(*player.playerView->playBtn);
        showPlayer();
    } else if (button.isPlay || !button.isPlayFaild) {
        showPlayer();
    } else if (button.isXunHuan) {
        button.stopRotation();
        failedAfterLoop();
    } else {
        button.stopRotation();
        showPlayer();
        flash("播放异常", 0.25);
    }
}

}  // namespace

std::function<void()> lastStoryClick(std::string storyId) {
    return [storyId] {
        // Refers to the closure's own storyId, which stays valid during the tap because
        // playBtnClick runs a copy of the action. First play and failure after looping both open
        // this story.
        auto open = [&] { StoryPlayer::shareInstance().creatPlayer(storyId); };
        centerTap(open, open);
    };
}

std::function<void()> randomStoryClick(std::function<std::string()> randomStoryId) {
    return [randomStoryId] {
        centerTap(
            [&] {
                // Asked at the tap, not at installation. A missing function counts as an empty id.
                const std::string id = randomStoryId ? randomStoryId() : std::string();
                if (id.empty()) {
                    flash("播放失败", 0.3);
                    return;
                }
                StoryPlayer::shareInstance().creatPlayer(id);
            },
            [] {
                auto& defaults = userDefaults();
                // Read at the tap too, so a story saved after the action was installed is found.
                const std::string last = defaults.stringForKey(kLastStoryIDKey).value_or("");
                defaults.synchronize();
                // Nothing saved to reopen: the player comes up with what it has.
                if (last.empty()) {
                    showPlayer();
                    return;
                }
                StoryPlayer::shareInstance().creatPlayer(last);
            });
    };
}

void setSuspensionBtn(const ui::View& screenView, std::function<std::string()> randomStoryId) {
    auto& defaults = userDefaults();
    auto& button = StoryPlayButton::sharedInstance();
    // Both the id and the cover must be saved; with only one of them the button gets the random
    // action.
    const bool saved = defaults.contains(kLastStoryIDKey) && defaults.contains(kLastIamgeKey);
    if (saved) {
        button.stopRotation();
        const std::string cover = defaults.stringForKey(kLastIamgeKey).value_or("");
        const std::string storyId = defaults.stringForKey(kLastStoryIDKey).value_or("");
        defaults.synchronize();
        if (button.roundImg) {
            // The load can finish after the button has been reset. The weak pointer detects that,
            // and the button is then left alone.
            std::weak_ptr<ui::ImageView> round = button.roundImg;
            ui::setImageWithURL(button.roundImg, webAddressOrEmpty(cover),
                                gfx::Image::named(kPlayViewBtnBGImage),
                                [round](const ui::WebImageResult& loaded) {
                                    if (!loaded.image || !round.lock()) return;
                                    auto& shared = StoryPlayButton::sharedInstance();
                                    // Checked when the cover arrives, as playback may have started
                                    // or stopped during the load. A playing story spins; otherwise
                                    // the cover turns grey and the pause picture is set.
                                    if (shared.isPlay) {
                                        shared.transImage();
                                    } else {
                                        shared.roundImg->setImage(ToolUntil::grayImage(loaded.image));
                                        shared.playImg->setImage(gfx::Image::named(kBtnPauseBgImage));
                                        shared.stopRotation();
                                    }
                                    auto& layer = shared.plusButton->layer();
                                    layer.shadowOpacity = 0.8;
                                    layer.shadowColor = gfx::Color::black();
                                    layer.shadowOffset = {1, 1};
                                });
        }
        if (!button.qCenterButtonClick) button.qCenterButtonClick = lastStoryClick(storyId);
    } else {
        // Replaced on every call, so the action draws on the screen that installed it last.
        button.qCenterButtonClick = randomStoryClick(std::move(randomStoryId));
        if (button.isPlay) {
            button.transImage();
        } else {
            button.stopRotation();
        }
    }
    if (auto window = ui::Application::shared().keyWindow()) window->addSubview(ui::sharedFrom(&button));
    auto frame = button.frame();
    // The size is set before the centre, since resizing a frame afterwards would shift the centre.
    // For a view 667 high the centre is at 646 and the button spans 598 to 694, so its lowest 27
    // points pass the view's bottom edge.
    frame.size = {62, 96};
    button.setFrame(frame);
    button.setCenter({screenView.center().x, screenView.frame().size.height - 21});
    // Half of the width of 62, which rounds the ends fully.
    button.layer().cornerRadius = 31;
    button.setClipsToBounds(true);
    button.fitToPicture();
    button.layoutIfNeeded();
}

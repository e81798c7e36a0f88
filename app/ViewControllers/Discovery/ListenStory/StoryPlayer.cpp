/*
 * Plays one story at a time and runs its full screen view, the floating button, likes, sharing and
 * the lock screen entry. A story id starts a request; its answer fills the view and the story
 * record, and playback is then built from that record. Periodic ticks of the audio player move the
 * slider, clock and lock screen data, and reaching the end starts the story over. Play state is
 * held twice, here and on the floating button, and both flags are flipped together, so they have
 * to agree beforehand. Callbacks hold the player weakly and do nothing once it is gone.
 */
#include "ViewControllers/Discovery/ListenStory/StoryPlayer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <system_error>

#include "Reusable/API.h"
#include "Reusable/APIError.h"
#include "Reusable/AppShellHooks.h"
#include "Reusable/Base/ActionSheetView.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/WebAddress.h"
#include "ViewControllers/Discovery/ListenStory/StoryPlayButton.h"
#include "foundation/Dispatch.h"
#include "foundation/SecureStore.h"
#include "foundation/Testing.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "media/NowPlayingInfoCenter.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/Pasteboard.h"
#include "ui/Window.h"
#include "webimage/ImageView+WebCache.h"
#include "webimage/WebImageManager.h"

namespace {

// The pointer is allocated once and never deleted, so it is not destroyed among the other statics
// at program exit. What it points to can still be dropped and made again.
std::shared_ptr<StoryPlayer>& holder() {
    static auto* instance = new std::shared_ptr<StoryPlayer>();
    return *instance;
}

// The initialiser runs for its side effect during static initialisation; nothing reads the
// constant, hence maybe_unused.
[[maybe_unused]] const bool gRegistered = [] {
    fnd::registerTestingReset("app.StoryPlayer", [] { StoryPlayer::resetForTesting(); });
    return true;
}();

// "mm:ss" as timeText writes it, without printf: the tick runs a hundred times a second.
std::string_view clockText(int minutes, int seconds, char (&buffer)[32]) {
    // The returned view points into the caller's buffer and is valid only as long as that buffer
    // is. Minutes 1 and seconds 5 come out as "01:05"; minutes are not folded into hours, so 75
    // and 0 give "75:00".
    char* at = buffer;
    char* const end = buffer + sizeof buffer;
    // Every write stays inside the buffer, a number that does not fit included.
    auto put = [&](char c) {
        if (at < end) *at++ = c;
    };
    // The zero is put in front of 0 to 9 only. When the digits do not fit, to_chars reports an
    // error and the write position stays where it was, so the text just ends early.
    auto twoDigits = [&](int value) {
        if (value >= 0 && value < 10) put('0');
        const auto written = std::to_chars(at, end, value);
        if (written.ec == std::errc()) at = written.ptr;
    };
    twoDigits(minutes);
    put(':');
    twoDigits(seconds);
    return {buffer, static_cast<std::size_t>(at - buffer)};
}

// Without a key window the message is dropped silently; callers need not check for one.
void flash(const std::string& text, double seconds) {
    if (auto window = ui::Application::shared().keyWindow()) ui::Hud::flash(window, text, seconds);
}

void setNetworkActivity(bool visible) {
    ui::Application::shared().setNetworkActivityIndicatorVisible(visible);
}

void addShadow(ui::Button& button) {
    auto& layer = button.layer();
    layer.shadowOpacity = 0.8;
    layer.shadowColor = gfx::Color::black();
    layer.shadowOffset = {1, 1};
}

ui::Label& styledLabel(const std::shared_ptr<ui::Label>& label, double size, gfx::TextAlignment alignment) {
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(gfx::Color::white(1));
    label->setTextAlignment(alignment);
    return *label;
}

}  // namespace

// ---- the view, as its nib lays it out ------------------------------------------------

void StoryPlayerView::setUp() {
    // Frames are worked out once from the bounds at this moment. With 375 by 667 the web view gets
    // {20, 76, 335, 395}, which leaves 76 points above it for the top buttons and 196 below it for
    // the controls.
    ui::View::setUp();
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    bgImg = ui::make<ui::ImageView>(ui::Rect{0, 0, w, h});
    bgImg->setContentMode(ui::ContentMode::ScaleAspectFill);
    bgImg->setClipsToBounds(true);
    webView = ui::make<ui::WebView>(ui::Rect{20, 76, w - 40, h - 76 - 196});
    playNumLabel = ui::make<ui::Label>(ui::Rect{0, h - 186, w, 20});
    styledLabel(playNumLabel, 13, gfx::TextAlignment::Center);
    likeBtn = ui::make<ui::Button>(ui::Rect{w - 78, h - 150, 30, 30});
    // The picture has the same frame as likeBtn and is added after it, so it lies on top. It is
    // the picture that carries the tap recogniser installed by buildView, which is why interaction
    // is switched on; likeBtn serves as the anchor for the like animation.
    likeImg = ui::make<ui::ImageView>(ui::Rect{w - 78, h - 150, 30, 30});
    likeImg->setImage(gfx::Image::named("story_like"));
    likeImg->setUserInteractionEnabled(true);
    likeNumLabel = ui::make<ui::Label>(ui::Rect{w - 46, h - 145, 44, 20});
    styledLabel(likeNumLabel, 13, gfx::TextAlignment::Left);
    currentTimeLabel = ui::make<ui::Label>(ui::Rect{8, h - 110, 48, 20});
    styledLabel(currentTimeLabel, 12, gfx::TextAlignment::Center);
    slider = ui::make<ui::Slider>(ui::Rect{60, h - 115, w - 120, 30});
    slider->minimumTrackTintColor = gfx::Color::fromHex("FBBD00");
    slider->maximumTrackTintColor = gfx::Color::white(1, 0.4);
    durationTimeLabel = ui::make<ui::Label>(ui::Rect{w - 56, h - 110, 48, 20});
    styledLabel(durationTimeLabel, 12, gfx::TextAlignment::Center);
    playBtn = ui::make<ui::Button>(ui::Rect{(w - 60) / 2, h - 76, 60, 60});
    playBtn->setBackgroundImage(gfx::Image::named("play"));
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             bgImg, webView, playNumLabel, likeBtn, likeImg, likeNumLabel, currentTimeLabel, slider,
             durationTimeLabel, playBtn})
        addSubview(view);
}

// ---- shared instance and lifecycle ---------------------------------------------------

StoryPlayer& StoryPlayer::shareInstance() {
    // Construction and init are separate steps because init takes weak_from_this, which is still
    // empty inside a constructor. The holder is filled before init runs, so a nested call during
    // init gets this same instance instead of making a second one.
    auto& player = holder();
    if (!player) {
        player = std::make_shared<StoryPlayer>();
        player->init();
    }
    return *player;
}

void StoryPlayer::resetForTesting() {
    auto& player = holder();
    if (player) {
        // Timers, the request and the view are also known outside this object, so they are stopped
        // or detached before the reference goes. The next shareInstance call then builds a fresh
        // player.
        if (player->timers) player->timers->invalidate();
        if (player->time) player->time->invalidate();
        if (player->storyRequest_) player->storyRequest_->cancel();
        if (player->playerView) player->playerView->removeFromSuperview();
    }
    player.reset();
}

StoryPlayer::~StoryPlayer() = default;

void resetStoryPlayback() {
    auto& player = StoryPlayer::shareInstance();
    // The variable is a reference to the player object, so this runs StoryPlayer::reset and does
    // not release the shared instance.
    player.reset();
    StoryPlayButton::sharedInstance().reset();
    if (auto removed = fnd::SecureStore::standard().remove(kWeiboTokenKey); !removed)
        VLOG_WARN("the microblog token could not be removed: {}", removed.error().message);
    // The token lives both in the secure store and in memory. Emptying the copy here makes the
    // next microblog share without the app ask for authorisation again, even when the removal
    // above failed.
    player.accessToken = std::string();
    fnd::UserDefaults::standard().remove(kWeiboURLKey);
}

void resumeStoryPlayback() {
    auto& player = StoryPlayer::shareInstance();
    // Plays only if the floating button says a story is on, so a story the user paused stays
    // paused. No flag is changed.
    if (StoryPlayButton::sharedInstance().isPlay && player.player) player.player->play();
}

ACStory& StoryPlayer::story() {
    // Any access through here marks the record as made, reads included, since the caller gets a
    // mutable reference.
    storyMade_ = true;
    return story_;
}

double StoryPlayer::screenW() const {
    return w_;
}
double StoryPlayer::screenH() const {
    return h_;
}

void StoryPlayer::init() {
    account = {services::SharePlatform::Microblog, weiboAppKey(), "", weiboAppSecret(), webSiteURL()};
    VLOG_DEBUG("单例播放器,只创建一次");
    accessToken = fnd::SecureStore::standard().read(kWeiboTokenKey);
    // Both sizes have to be stored before buildView, which lays out the screen from them through
    // screenW and screenH.
    w_ = screenWidth();
    h_ = screenHeight();
    buildView();
    // The progress can stop a hair short of 1.0 (a stream that reports its length late);
    // the end of play loops the story all the same.
    endToken_ = fnd::NotificationCenter::defaultCenter().addObserver(
        media::kPlayerItemDidPlayToEndTimeNotification,
        [weak = weak_from_this()](const fnd::Notification& notification) {
            // The notification can concern any player item; playerItemDidPlayToEnd compares it
            // with the current one before acting.
            if (auto self = weak.lock()) self->playerItemDidPlayToEnd(notification);
        });
}

void StoryPlayer::buildView() {
    const double W = screenW(), H = screenH();
    playerView = ui::make<StoryPlayerView>(ui::Rect{0, 0, W, H});
    auto& v = *playerView;
    v.playBtn->setAccessibilityIdentifier("story.play");
    v.likeImg->setAccessibilityIdentifier("story.like");
    v.slider->setAccessibilityIdentifier("story.slider");
    // The play button and the slider stay dead until applyStory has a story to control; clearView,
    // applyFailure and audioFailed put them back into this state.
    v.playBtn->setUserInteractionEnabled(false);
    v.slider->setUserInteractionEnabled(false);
    v.slider->setThumbImage(gfx::Image::named("sliderImage"), ui::ControlState::Normal);
    v.slider->setThumbImage(gfx::Image::named("sliderImage"), ui::ControlState::Highlighted);
    v.webView->setBackgroundColor(gfx::Color::clear());
    // There may be no key window yet. playerMusicViewHidden(false) adds the view again, so a
    // player built early still reaches the screen.
    if (auto window = ui::Application::shared().keyWindow()) window->addSubview(playerView);
    playerView->setBackgroundColor(gfx::Color::white(1));
    playerBackView =
        ui::make<ui::VisualEffectView>(ui::BlurEffect{ui::BlurEffectStyle::Dark}, ui::Rect{0, 0, W, H});

    // The placeholder comes from the loader when it yields one, otherwise a plain one is made, so
    // loadingView can be used unchecked afterwards. Its inner parts are still tested one by one
    // because each may be absent.
    loadingView = loadPlaceholderView(nullptr);
    if (!loadingView) loadingView = PlaceholderView::make();
    if (auto desc = loadingView->tipDescLabel()) desc->setText(kStoryReloadText);
    if (auto spinner = loadingView->activityView()) spinner->setHidden(true);
    if (auto image = loadingView->tipImageView()) image->setImage(gfx::Image::named("placeholederLoad"));
    if (auto title = loadingView->tipTitleLabel()) title->setHidden(true);
    loadingView->setBackgroundColor(gfx::Color::clear());
    if (auto inner = loadingView->loadingView()) inner->setBackgroundColor(gfx::Color::clear());
    auto loadingFrame = loadingView->frame();
    loadingFrame.size = {W, H};
    loadingView->setFrame(loadingFrame);

    undercarriageLabel = ui::make<ui::Label>(ui::Rect{0, (H - 55) / 2 - 80, W, 55});
    undercarriageLabel->setText(kStoryGoneText);
    undercarriageLabel->setNumberOfLines(3);
    undercarriageLabel->setFont(gfx::Font::systemFont(14));
    undercarriageLabel->setTextAlignment(gfx::TextAlignment::Center);
    undercarriageLabel->setTextColor(gfx::Color::lightGray());
    playerView->addSubview(undercarriageLabel);
    playerView->bringSubviewToFront(undercarriageLabel);

    loadingBgView = ui::make<ui::ImageView>(ui::Rect{0, 0, W, H});
    loadingBgView->setImage(gfx::Image::named("placeholderBgImage"));
    // A tap on the placeholder repeats the request. This works after a failure because
    // applyFailure leaves storyID in place.
    loadingView->tapGestureRecognizer()->addTarget(this, &StoryPlayer::setItem);

    playerView->addSubview(loadingBgView);
    playerView->addSubview(loadingView);
    // Index 1 puts the dark blur directly over bgImg, which setUp added first, and below the texts
    // and controls. The placeholder background then goes under everything at index 0.
    playerView->insertSubview(playerBackView, 1);
    playerView->insertSubview(loadingBgView, 0);
    playerView->bringSubviewToFront(loadingView);
    loadingView->setHidden(true);
    loadingBgView->setHidden(true);
    undercarriageLabel->setHidden(true);

    auto close = ui::make<ui::Button>(ui::Rect{8, 20, 40, 40});
    // btnClick tells the two top buttons apart by tag: 1 closes the screen, 2 opens the share
    // sheet.
    close->setTag(1);
    close->setImage(gfx::Image::named("drop_down"));
    close->setAccessibilityIdentifier("story.close");
    close->addTarget(this, &StoryPlayer::btnClick, ui::ControlEvent::TouchUpInside);
    playerView->addSubview(close);

    // The title starts with an empty frame; applyStory gives it its size and position along with
    // its text.
    playerTitle = ui::make<ui::Label>(ui::Rect{});
    playerTitle->setFont(gfx::Font::boldSystemFont(18));
    playerTitle->setTextColor(gfx::Color::white(1));
    playerTitle->setTextAlignment(gfx::TextAlignment::Center);
    playerView->addSubview(playerTitle);

    auto share = ui::make<ui::Button>(ui::Rect{W - 48, 20, 40, 40});
    share->setTag(2);
    share->setImage(gfx::Image::named("share"));
    share->setAccessibilityIdentifier("story.share");
    share->addTarget(this, &StoryPlayer::btnClick, ui::ControlEvent::TouchUpInside);
    playerView->addSubview(share);

    auto likeTap = std::make_shared<ui::TapGestureRecognizer>();
    likeTap->addTarget(this, &StoryPlayer::handleTapGesture);
    ui::addGestureRecognizer(*v.likeImg, likeTap);
    v.slider->addTarget(this, &StoryPlayer::sliderValueChanged, ui::ControlEvent::ValueChanged);
    v.slider->addTarget(this, &StoryPlayer::sliderTouchUpOutside, ui::ControlEvent::TouchUpInside);
    v.playBtn->addTarget(this, &StoryPlayer::playBtnClick, ui::ControlEvent::TouchUpInside);
    // Out of sight means moved down by one screen height, not setHidden. The same frame is used
    // when playerMusicViewHidden puts the screen away.
    playerView->setFrame({0, H, W, H});
}

void StoryPlayer::clearRecord() {
    // The fields get empty values instead of staying unset, so readers that test for presence find
    // an empty text or a zero length.
    ACStory record;
    record.image = "";
    record.type = StoryType::HMMusicTypeLocal;
    record.mp3 = record.name = record.album = record.reader = "";
    record.duration = 0.0;
    setStory(std::move(record));
}

// The story's texts, cover, page and record go, and the last cover is forgotten; what else the
// screen shows is the caller's to set.
void StoryPlayer::blankStory() {
    auto& v = *playerView;
    for (auto* label : {v.likeNumLabel.get(), v.durationTimeLabel.get(), v.currentTimeLabel.get(),
                        playerTitle.get(), v.playNumLabel.get()})
        label->setText("");
    // The background is cleared through the image loader, the same way applyStory sets it.
    ui::setImageWithURL(v.bgImg, "");
    clearRecord();
    v.webView->setHidden(true);
    // With the delegate gone, a page that finishes after the story was left no longer runs
    // webViewDidFinishLoad.
    v.webView->setDelegate({});
    userDefaults().remove(kLastIamgeKey);
}

// The id decides among three ways. The story already held is resumed if paused, loaded again if
// its audio failed, or merely shown if it is playing. Another id first settles what belongs to the
// old story, its request, likes and playback, and then loads the new one.
void StoryPlayer::creatPlayer(const std::string& storyId) {
    auto& button = StoryPlayButton::sharedInstance();
    auto& playButton = *playerView->playBtn;
    if (storyID && *storyID == storyId) {
        // playBtnClick is a toggle, so it may be called here only because the story is known to be
        // paused; on a playing one it would stop the sound.
        if (!button.isPlay && !isPlayFaild) {
            playBtnClick(playButton);
        } else if (!button.isPlay && isPlayFaild) {
            clearView();
            storyID = storyId;
            button.isFirstPlay = false;
            playerMusicViewHidden(false);
            if (storyRequest_) storyRequest_->cancel();
            setItem();
        }
        playerMusicViewHidden(false);
        return;
    }
    // Only the story request gives way: list pages and like posts of the main client go on.
    if (storyRequest_) storyRequest_->cancel();
    // Likes collected for the story being left go to it now, not to the next one.
    if (isPostLike && likeNum > 0) {
        if (time) time->invalidate();
        time.reset();
        isPostLike = false;
        // This has to come before storyID changes and before the view is cleared. sendLikeBatch
        // addresses the batch by likeStoryId_, but throws it away if storyID is empty.
        sendLikeBatch();
    }
    // Pausing goes through the toggle so that both play flags, the shell hook and the five second
    // timer change together. Pausing the audio player alone would leave the timer free to start it
    // again.
    if (button.isPlay) playBtnClick(playButton);
    clearView();
    storyID = storyId;
    button.isFirstPlay = false;
    playerMusicViewHidden(false);
    setItem();
}

void StoryPlayer::clearView() {
    VLOG_DEBUG("*** clear beging ******");
    // The time observer has to be removed from the same audio player that issued it, so this is
    // done while that player is still held. The flag is set by playMusic once the status observer
    // is in place, which makes clearing twice harmless.
    if (isObserveStaue) {
        VLOG_DEBUG("*** is remove  statusObserver******");
        if (player && timeObserve) player->removeTimeObserver(*timeObserve);
        statusToken_ = fnd::ObserverToken();
        isObserveStaue = false;
    }
    if (loveView) loveView->removeFromSuperview();
    if (player) {
        // The audio player object itself is kept, only without an item. Code that needs an item
        // therefore tests both player and currentItem.
        player->replaceCurrentItem(nullptr);
        player->pause();
    }
    isReadyToPlay = false;
    auto& v = *playerView;
    v.slider->setValue(0);
    v.playBtn->setUserInteractionEnabled(false);
    v.slider->setUserInteractionEnabled(false);
    undercarriageLabel->setHidden(true);
    v.likeImg->setHidden(false);
    loadingBgView->setHidden(true);
    loadingView->setHidden(true);
    blankStory();
    userDefaults().synchronize();
    // Runs after blankStory has emptied the record and removed the remembered cover. Called
    // earlier, it would put the cover of the outgoing story back on the floating button.
    changeBtnImage();
    clearNowPlayingInfoCenter();
    VLOG_DEBUG("*** clear end ******");
}

void StoryPlayer::reset() {
    // An empty id is held instead of none; setItem and sendLikeBatch both treat it as no story and
    // stop there.
    storyID = std::string();
    isReadyToPlay = false;
    if (player) player->pause();
    auto& button = StoryPlayButton::sharedInstance();
    button.isFirstPlay = true;
    button.isPlay = false;
    button.isPlayFaild = false;
    clearNowPlayingInfoCenter();
    auto& defaults = userDefaults();
    defaults.remove(kLastIamgeKey);
    defaults.remove(kLastStoryIDKey);
    defaults.synchronize();
    // The repeating timer calls play on the audio player, so leaving it alive would undo the pause
    // above. It must also be set to null, because playMusic creates a timer only when none is
    // held.
    if (timers) timers->invalidate();
    timers.reset();
}

// ---- loading a story -------------------------------------------------------------------

void StoryPlayer::setItem() {
    // An empty id names no story: nothing to ask the server for.
    if (!storyID || storyID->empty()) return;
    // The indicator is switched on here and off by applyStory, or by applyFailure when it does not
    // return early.
    setNetworkActivity(true);
    loadingView->setHidden(true);
    loadingBgView->setHidden(true);
    undercarriageLabel->setHidden(true);
    auto weak = weak_from_this();
    // The request is kept so that creatPlayer can cancel it when another story is chosen. The
    // callbacks do not check the id they were asked for, so that cancelling is what keeps an old
    // answer off the new story's screen.
    storyRequest_ = API::Center::Story::playStory({{"id", *storyID}})
                        ->perform(
                            [weak](const ApiResult& answer) {
                                if (auto self = weak.lock()) self->applyStory(answer.result);
                            },
                            [weak](const APIError& failure) {
                                if (auto self = weak.lock()) self->applyFailure(failure);
                            });
}

void StoryPlayer::applyStory(const json::Value& result) {
    const json::Value* storyObject = json::optObject(result, "Story");
    // A missing Story object or an empty title counts as no story: the screen and playback are
    // left as they are, and only the network flag and indicator below are updated.
    if (storyObject && !json::getString(*storyObject, "Title").empty()) {
        const auto& s = *storyObject;
        const json::Value& share = json::getObject(result, "Share");
        // A pause parks the timer in the distant future; a fire date in the past sets it going
        // again for this story.
        if (timers) timers->setFireDate(fnd::Date::distantPast());
        auto& v = *playerView;
        v.likeImg->setHidden(false);
        v.playBtn->setUserInteractionEnabled(true);
        v.slider->setUserInteractionEnabled(true);
        v.likeNumLabel->setText(json::getString(s, "LikeCount"));
        // A count hidden by taps on the story before shows again for this one.
        v.likeNumLabel->setHidden(false);
        // The length is in seconds, as timeText expects: 125.7 is shown as "02:05".
        const double length = json::getDouble(s, "StoryLen");
        v.durationTimeLabel->setText(timeText(length));
        v.currentTimeLabel->setText(timeText(0));
        const std::string title = json::getString(s, "Title");
        playerTitle->setText(title);
        auto frame = playerTitle->frame();
        // On a 375 point wide screen the title is 275 wide and centred at 187.5, leaving 50 points
        // on either side. The corner buttons end 48 points from the edges, so a long title does
        // not run under them.
        frame.size.width = screenW() - 100;
        playerTitle->setFrame(frame);
        frame.size.height = 40;
        playerTitle->setFrame(frame);
        playerTitle->setCenter({screenW() / 2, playerTitle->center().y});
        playerTitle->setCenter({playerTitle->center().x, 40});
        v.playNumLabel->setText("- " + json::getString(s, "PlayCount") + "次收听 -");
        ui::setImageWithURL(v.bgImg, webAddressOrEmpty(json::getString(s, "Bg")));

        const std::string cover = json::getString(s, "Cover");
        // A new record replaces the old one before any field is filled, so nothing of the previous
        // story can remain in a field not set below.
        setStory(ACStory{});
        story().image = cover;
        auto& defaults = userDefaults();
        // The cover has to be stored before playMusic, since changeBtnImage prefers this
        // remembered address to the one in the record.
        defaults.setString(kLastIamgeKey, cover);
        defaults.setString(kLastStoryIDKey, *storyID);
        defaults.synchronize();
        story().type = StoryType::HMMusicTypeLocal;
        story().mp3 = json::getString(s, "Url");
        story().name = title;
        story().album = kStoryAlbum;
        story().reader = kStoryReader;
        story().duration = length;

        v.webView->setHidden(false);
        v.webView->loadHTMLString(json::getString(s, "Content"));
        v.webView->setDelegate(weak_from_this());
        ShareUrl = json::getString(share, "Url");
        if (isWebAddress(cover)) {
            // The cover is fetched separately for sharing, which needs the picture itself as a
            // thumbnail. It arrives later than playback starts, and until there is one
            // requetShareContent uses a stock picture.
            ui::WebImageManager::shared()->loadImage(
                cover, ui::WebImageOptions::None, nullptr,
                [weak = weak_from_this()](const ui::WebImageResult& loaded) {
                    auto self = weak.lock();
                    if (self && loaded.image) self->coverImage = loaded.image;
                });
        }
        ShareTitle = json::getString(share, "Title");
        ShareDescription = json::getString(share, "Description");
        // Comes last because playback takes its address from the record and the floating button
        // takes its cover from the defaults, both filled above.
        playMusic();
    }
    StoryPlayButton::sharedInstance().isNoNet = false;
    setNetworkActivity(false);
}

void StoryPlayer::applyFailure(const APIError& failure) {
    // A failure with code -999 is dropped before anything is touched, so the flags, the texts and
    // the network indicator remain as another request may have set them.
    if (failure.error && failure.error->code == -999) return;
    auto& button = StoryPlayButton::sharedInstance();
    button.isNoNet = true;
    if (player) player->pause();
    auto& v = *playerView;
    v.slider->setValue(0);
    blankStory();
    auto& defaults = userDefaults();
    // The story is forgotten in the defaults, but storyID stays, which lets a tap on the
    // placeholder ask for it again.
    defaults.remove(kLastStoryIDKey);
    defaults.synchronize();
    v.playBtn->setUserInteractionEnabled(false);
    v.slider->setUserInteractionEnabled(false);
    v.likeImg->setHidden(true);
    // Status 201 shows the text for a story that is gone, without a way to retry. Any other
    // failure shows the placeholder, whose tap runs setItem.
    if (failure.errorModel && failure.errorModel->status == 201) {
        loadingBgView->setHidden(false);
        undercarriageLabel->setHidden(false);
    } else {
        loadingView->setHidden(false);
        loadingBgView->setHidden(false);
    }
    // The toggle is called only while the button says playing; otherwise it would switch a stopped
    // story on.
    if (button.isPlay) playBtnClick(*v.playBtn);
    setNetworkActivity(false);
}

// ---- playback --------------------------------------------------------------------------

void StoryPlayer::playMusic() {
    // Every state mark is set to playing before the address is checked. audioFailed depends on
    // that: it calls the toggle, which turns the flags off only if they are on at that point.
    AppShellHooks::current().setIsPlay(true);
    playerView->playBtn->setBackgroundImage(gfx::Image::named("pause"));
    isPlay = true;
    StoryPlayButton::sharedInstance().isPlay = true;
    changeBtnImage();

    const std::string address = story().mp3.value_or("");
    if (!isWebAddress(address)) {
        // No audio can come from such an address: the story stands as one whose audio failed.
        VLOG_WARN("story without a playable audio address");
        // The previous item is let go, so no sound of it continues under a story that has none.
        if (player) player->replaceCurrentItem(nullptr);
        audioFailed();
        return;
    }
    auto item = media::PlayerItem::create(address);
    // Each start gets its own item and audio player, loops included. That is why delayed work
    // compares items to find out whether it still concerns the current playback.
    player = media::AudioPlayer::create(item);
    // The old observer belonged to the replaced audio player and must not be passed to the new one
    // for removal.
    timeObserve.reset();
    // One timer serves story after story until reset drops it. Every five seconds it calls play
    // again, so a pause meant to last has to park it as well, as playBtnClick does.
    if (!timers) {
        timers =
            fnd::Timer::scheduled(5.0, fnd::Timer::Repeat::Repeating, [weak = weak_from_this()](fnd::Timer&) {
                if (auto self = weak.lock()) self->palyStoryTimerEvent();
            });
        timers->fire();
    }
    // The token is held by this object, so the callback takes only a weak reference; a strong one
    // could keep the player alive through its own member.
    statusToken_ = item->observeStatus([weak = weak_from_this()](media::PlayerItemStatus status) {
        if (auto self = weak.lock()) self->observeStatus(static_cast<std::int64_t>(status));
    });
    isObserveStaue = true;
    // One hundredth of a second: progressTick is called about a hundred times a second, so work
    // added there has to stay cheap.
    timeObserve = player->addPeriodicTimeObserver(media::MediaTime::make(1, 100),
                                                  [weak = weak_from_this()](media::MediaTime) {
                                                      if (auto self = weak.lock()) self->progressTick();
                                                  });
    player->play();
}

void StoryPlayer::palyStoryTimerEvent() {
    if (player) player->play();
}

void StoryPlayer::audioFailed() {
    // Observation ends first, so clearView later finds the flag down and leaves the observers of
    // this failed item alone.
    statusToken_ = fnd::ObserverToken();
    isObserveStaue = false;
    flash("播放异常", 0.25);
    // Expects both play flags to be on, as playMusic left them, and turns them off together with
    // the timer, the pictures and the shell hook.
    playBtnClick(*playerView->playBtn);
    playerView->playBtn->setUserInteractionEnabled(false);
    playerView->slider->setUserInteractionEnabled(false);
    isPlayFaild = true;
    playerView->slider->setValue(0);
    // The failure is kept twice: the local flag makes creatPlayer load the story again and
    // sliderTouchUpOutside send the slider back, while the one on the button stops
    // requetShareContent.
    StoryPlayButton::sharedInstance().isPlayFaild = true;
}

void StoryPlayer::observeStatus(std::optional<std::int64_t> status) {
    // A report that arrives after the item was taken away must not change the flags of whatever
    // comes next.
    if (!player || !player->currentItem()) return;
    VLOG_DEBUG("播放器状态{}", status ? std::to_string(*status) : std::string("(none)"));
    if (status == 2) {
        audioFailed();
        return;
    }
    isReadyToPlay = true;
    isPlayFaild = false;
    StoryPlayButton::sharedInstance().isPlayFaild = false;
}

void StoryPlayer::progressTick() {
    if (!player || !player->currentItem()) return;
    // A media time is a count of ticks and the number of ticks per second: 12345 at 100 is 123.45
    // seconds, shown as "02:03". A timescale of zero would mean a division by zero and counts as
    // position 0.
    const auto now = player->currentTime();
    float current =
        now.timescale > 0 ? static_cast<float>(now.value) / static_cast<float>(now.timescale) : 0.0f;
    if (!std::isfinite(current) || current < 0 || current > 1e15f) current = 0;
    const int minutes = static_cast<int>(current / 60.0f);
    const int seconds = static_cast<int>(current) - minutes * 60;
    if (auto& label = playerView->currentTimeLabel) {
        char buffer[32];
        const auto text = clockText(minutes, seconds, buffer);
        // The text changes once a second; redrawing it on every tick is wasted.
        if (label->text() != text) label->setText(std::string(text));
    }
    const auto length = player->currentItem()->duration();
    const float total =
        length.timescale > 0 ? static_cast<float>(length.value) / static_cast<float>(length.timescale) : 0.0f;
    auto& slider = playerView->slider;
    // Until the length is known the bar stays at its start.
    if (slider) slider->setValue(total > 0 ? current / total : 0.0);
    refreshNowPlayingInfo();
    if (!slider || slider->value() != 1.0) return;
    // The tick runs inside the audio player that the loop replaces: loop on the next turn.
    dispatch::main().async([weak = weak_from_this(), item = std::weak_ptr(player->currentItem())] {
        auto self = weak.lock();
        auto ended = item.lock();
        // Several ticks at the end, and the end notification too, can each queue a loop. The first
        // one replaces the item through playMusic, so the others no longer find their item current
        // and do nothing.
        if (self && ended && self->player && self->player->currentItem() == ended) self->loopStory();
    });
}

void StoryPlayer::playerItemDidPlayToEnd(const fnd::Notification& notification) {
    auto item = notification.objectAs<media::PlayerItem>();
    // The notification is not limited to this player, and an old item may still report its end;
    // only the current item leads to a loop.
    if (!item || !player || player->currentItem() != item) return;
    dispatch::main().async([weak = weak_from_this(), ended = std::weak_ptr(item)] {
        auto self = weak.lock();
        auto item = ended.lock();
        if (self && item && self->player && self->player->currentItem() == item) self->loopStory();
    });
}

// Starts the story again from its record. The caller must have checked that an audio player is
// held. Both flags are put to off first because the toggle further down has to turn them on; the
// new item and audio player then come from playMusic.
void StoryPlayer::loopStory() {
    auto& button = StoryPlayButton::sharedInstance();
    isPlay = false;
    button.isXunHuan = true;
    button.isPlay = false;
    playerView->slider->setValue(0);
    if (auto item = player->currentItem()) {
        const auto length = item->duration();
        if (length.isValid())
            player->seek(media::MediaTime::make(
                static_cast<std::int64_t>(static_cast<float>(length.value) * playerView->slider->value()),
                length.timescale));
    }
    playBtnClick(*playerView->playBtn);
    // The status observer of the ended item is given up before playMusic installs one for the new
    // item.
    if (isObserveStaue) statusToken_ = fnd::ObserverToken();
    configNowPlayingInfoCenter();
    playMusic();
}

void StoryPlayer::playBtnClick(ui::Button& button) {
    auto& floating = StoryPlayButton::sharedInstance();
    // Each flag is inverted on its own, and the branch follows isPlay alone. If the two differed
    // on entry they would still differ afterwards, so callers that set one by hand set the other
    // too.
    isPlay = !isPlay;
    floating.isPlay = !floating.isPlay;
    if (isPlay) {
        // The timer follows the state: due at once when playing, parked in the distant future when
        // paused. Without the parking its next turn would resume a paused story within five
        // seconds.
        if (timers) timers->setFireDate(fnd::Date::distantPast());
        AppShellHooks::current().setIsPlay(true);
        button.setBackgroundImage(gfx::Image::named("pause"));
        changeBtnImage();
        if (player) player->play();
    } else {
        if (timers) timers->setFireDate(fnd::Date::distantFuture());
        AppShellHooks::current().setIsPlay(false);
        button.setBackgroundImage(gfx::Image::named("play"));
        changeBtnImage();
        if (player) player->pause();
    }
}

void StoryPlayer::sliderValueChanged(ui::Slider&) {
    // Only the sound stops while the slider is dragged. isPlay is left alone, so the end of the
    // drag can tell whether the story was playing.
    if (player) player->pause();
    setNetworkActivity(true);
}

// buildView connects this to TouchUpInside, the end of a drag. After a failed audio the slider
// merely returns to its start; otherwise the slider's share of the length becomes the seek target.
void StoryPlayer::sliderTouchUpOutside(ui::Slider& slider) {
    if (isPlayFaild) {
        slider.setValue(0);
        if (player) player->play();
        return;
    }
    if (!player || !player->currentItem()) return;
    const auto length = player->currentItem()->duration();
    if (!length.isValid()) return;
    // The target keeps the timescale of the length: a quarter of 300000 at 1000 ticks per second
    // is 75000, which is 75 seconds.
    const auto target = media::MediaTime::make(
        static_cast<std::int64_t>(static_cast<float>(length.value) * static_cast<float>(slider.value())),
        length.timescale);
    if (!isReadyToPlay) return;
    player->seek(target, [weak = weak_from_this()](bool finished) {
        auto self = weak.lock();
        if (!finished || !self) return;
        setNetworkActivity(false);
        // A story that was playing goes on by a direct play, because its flags are already right.
        // A paused one goes through the toggle, so letting go of the slider also starts playback.
        if (self->isPlay) {
            if (self->player) self->player->play();
        } else {
            self->playBtnClick(*self->playerView->playBtn);
        }
    });
}

std::string StoryPlayer::timeText(double seconds) {
    // A length that is no finite number of seconds shows as nothing played.
    if (!std::isfinite(seconds) || seconds >= 9.2e18 || seconds <= -9.2e18) seconds = 0;
    // The conversion is defined only for values that fit 64 bits, which the check above ensures.
    // Fractions are cut off and minutes are not turned into hours: 3725.9 gives 3725, then 62 and
    // 5, so "62:05".
    const auto whole = static_cast<std::int64_t>(seconds);
    const std::int64_t minutes = whole / 60;
    const std::int64_t rest = whole - minutes * 60;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(minutes),
                  static_cast<long long>(rest));
    return text;
}

// ---- the view --------------------------------------------------------------------------

void StoryPlayer::playerMusicViewHidden(bool hidden) {
    // Hiding only moves the view below the screen; playback, ticks and timers carry on.
    if (hidden) {
        playerView->setFrame({0, screenH(), screenW(), screenH()});
        return;
    }
    playerView->setFrame({0, 0, screenW(), screenH()});
    if (auto window = ui::Application::shared().keyWindow()) window->addSubview(playerView);
}

void StoryPlayer::webViewDidFinishLoad(ui::WebView&) {
    static const char* const scripts[] = {
        "document.getElementsByTagName('body')[0].style.webkitTextFillColor= 'white'",
        "document.getElementsByTagName('body')[0].style.lineHeight= '2.0'",
        "document.getElementsByTagName('body')[0].style.fontSize= '16px'",
    };
    // The styles belong to the loaded document, so they are applied anew each time a story's page
    // has finished loading. White text is needed because the page has a clear background over the
    // dark blur.
    for (const char* script : scripts) {
        if (auto& web = playerView->webView) (void)web->stringByEvaluatingJavaScript(script);
    }
}

// Brings the floating button in line with isPlay, so callers change isPlay first. While playing it
// shows the cover and turns; when paused it shows the cover in grey with a start picture over it
// and stands still.
void StoryPlayer::changeBtnImage() {
    auto& defaults = userDefaults();
    auto address = defaults.stringForKey(kLastIamgeKey);
    // With no remembered cover, the one in the record is taken and stored for the next call. After
    // clearView that is an empty text, which is stored as well.
    if (!address) {
        address = story().image.value_or("");
        defaults.setString(kLastIamgeKey, *address);
    }
    defaults.synchronize();
    VLOG_DEBUG("按钮图片 {}", *address);
    auto& button = StoryPlayButton::sharedInstance();
    // The pictures may arrive after the button's parts have been replaced. Weak references let
    // such a late answer end quietly and do not prolong the life of the parts.
    std::weak_ptr<ui::Button> plus = button.plusButton;
    std::weak_ptr<ui::ImageView> play = button.playImg;
    const auto placeholder = gfx::Image::named(kPlayViewBtnBGImage);
    if (isPlay) {
        ui::setImageWithURL(button.roundImg, webAddressOrEmpty(*address), placeholder,
                            [plus, play](const ui::WebImageResult&) {
                                auto plusButton = plus.lock();
                                auto playImg = play.lock();
                                if (!plusButton || !playImg) return;
                                plusButton->setBackgroundImage(nullptr);
                                playImg->setImage(nullptr);
                                addShadow(*plusButton);
                            });
        // The rotation starts at once and does not wait for the cover, which appears when its load
        // completes.
        button.transImage();
        return;
    }
    std::weak_ptr<ui::ImageView> round = button.roundImg;
    ui::setImageWithURL(
        button.roundImg, webAddressOrEmpty(story().image.value_or("")), placeholder,
        [plus, play, round, placeholder](const ui::WebImageResult& loaded) {
            auto plusButton = plus.lock();
            auto playImg = play.lock();
            auto roundImg = round.lock();
            if (!plusButton || !playImg || !roundImg) return;
            // When the cover cannot be loaded the placeholder is turned grey instead, so a paused
            // button looks paused in either case.
            roundImg->setImage(ToolUntil::grayImage(loaded.image ? loaded.image : placeholder));
            playImg->setImage(gfx::Image::named(kBtnPauseBgImage));
            addShadow(*plusButton);
        });
    button.stopRotation();
}

// ---- likes -----------------------------------------------------------------------------

void StoryPlayer::handleTapGesture() {
    // Taps on another story than the one collected for: that batch goes to its own story first.
    if (likeNum > 0 && likeStoryId_ != storyID) {
        if (time) time->invalidate();
        time.reset();
        isPostLike = false;
        sendLikeBatch();
    }
    // The batch is tied to the story on screen at the time of the tap, since by the time it is
    // sent another story may be held.
    likeStoryId_ = storyID;
    creatAnimation();
    // The old number stays hidden until the server answers with a new one, the request fails or
    // another story is loaded.
    playerView->likeNumLabel->setHidden(true);
    ++likeNum;
    likeTime = 0;
    isPostLike = true;
    // Every tap restarts the wait, so a run of taps becomes one request. Three quick taps give
    // likeNum 3, and the batch leaves about three seconds after the last of them.
    if (time) time->invalidate();
    time = fnd::Timer::scheduled(1.0, fnd::Timer::Repeat::Repeating, [weak = weak_from_this()](fnd::Timer&) {
        if (auto self = weak.lock()) self->likeTimeNum();
    });
}

void StoryPlayer::creatAnimation() {
    // likeBtn and the visible like picture have the same frame, so the animation starts right on
    // the picture.
    const auto origin = playerView->likeBtn->frame().origin;
    loveView = LoveView::initWithFrame({origin.x, origin.y, 30, 30});
    playerView->addSubview(loveView);
    loveView->showAnimationWith(playerView);
}

void StoryPlayer::likeTimeNum() {
    ++likeTime;
    // The timer ticks once a second and a tap sets the count to 0, so the third tick means three
    // seconds without a tap.
    if (likeTime < 3) return;
    if (!isPostLike) return;
    if (time) time->invalidate();
    time.reset();
    isPostLike = false;
    VLOG_DEBUG("点赞数量：{}", likeNum);
    if (likeNum == 0) return;
    sendLikeBatch();
}

void StoryPlayer::sendLikeBatch() {
    // The target is copied because likeStoryId_ may change before the answer arrives; the
    // callbacks compare against this copy.
    const auto target = likeStoryId_;
    if (!target || target->empty() || !storyID || storyID->empty()) {
        // Collected while no story was held (the member signed out meanwhile): nobody to send them for.
        likeNum = 0;
        return;
    }
    const std::int64_t sent = likeNum;
    // What flies is taken out of the count: taps made meanwhile stay for the next batch.
    likeNum = 0;
    auto weak = weak_from_this();
    // Likes that were not accepted return to the count, unless taps have since been collected for
    // another story. No timer is started: they go out with the next batch. If 3 come back and 2
    // taps follow, 5 are sent.
    auto giveBack = [weak, target, sent] {
        auto self = weak.lock();
        if (self && self->likeStoryId_ == target) self->likeNum += sent;
    };
    API::Center::Story::likeStory({{"id", *target}, {"num", sent}})
        ->perform(
            [weak, target, giveBack](const ApiResult& answer) {
                auto self = weak.lock();
                if (!self) return;
                const json::Value* data = json::optObject(answer.result, "Data");
                // An answer without a story id is treated as not accepted, so the likes are
                // returned.
                if (!data || json::getString(*data, "StoryId").empty()) {
                    giveBack();
                    return;
                }
                // The count belongs to its story: another story's label is left alone.
                if (self->storyID != target) return;
                self->playerView->likeNumLabel->setText(json::getString(*data, "LikeCount"));
                self->playerView->likeNumLabel->setHidden(false);
            },
            [weak, target, giveBack](const APIError& failure) {
                auto self = weak.lock();
                if (!self) return;
                // Code -999 gives the likes back without a message and leaves the label as it is.
                if (failure.error && failure.error->code == -999) {
                    giveBack();
                    return;
                }
                flash(memberMessage(failure), 0.25);
                if (self->storyID == target) self->playerView->likeNumLabel->setHidden(false);
                giveBack();
            });
}

// ---- lock screen -----------------------------------------------------------------------

void StoryPlayer::configNowPlayingInfoCenter() {
    // Nothing is written to the lock screen before a story has been chosen; creatPlayer clears
    // this flag.
    if (StoryPlayButton::sharedInstance().isFirstPlay) return;
    auto& record = story();
    media::NowPlayingInfo info;
    if (record.album) info.albumTitle = *record.album;
    if (record.reader) info.artist = *record.reader;
    // The conditional produces a temporary copy, and binding it to a const reference keeps it
    // alive to the end of the method.
    const std::string& cover = record.image ? *record.image : std::string();
    // The cached mark is valid for one cover only, so a different cover begins again as not
    // cached.
    if (cover != nowPlayingCover_) {
        nowPlayingCover_ = cover;
        nowPlayingCoverCached_ = false;
    }
    // The memory cache is asked only until it has the cover. Until then a web cover leaves the
    // artwork unset, which nowPlayingInfoIsCurrent reads as out of date, so the next tick tries
    // again. A cover that is no web address gets the stock picture.
    if (!nowPlayingCoverCached_) {
        if (!isWebAddress(cover)) {
            info.artwork = media::NowPlayingArtwork{"bgImage", ""};
        } else if (ui::WebImageManager::shared()->imageCache()->imageFromMemoryCache(cover)) {
            nowPlayingCoverCached_ = true;
        }
    }
    if (nowPlayingCoverCached_) info.artwork = media::NowPlayingArtwork{"", cover};
    if (record.duration) info.playbackDuration = *record.duration;
    if (record.name) info.title = *record.name;
    info.elapsedPlaybackTime = player ? player->currentTime().seconds() : 0.0;
    // A position that is not finite is written as 0, and nowPlayingInfoIsCurrent applies the same
    // rule so that the two agree.
    if (info.elapsedPlaybackTime && !std::isfinite(*info.elapsedPlaybackTime)) info.elapsedPlaybackTime = 0.0;
    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::move(info));
}

// Compares what the lock screen shows with what configNowPlayingInfoCenter would write now. The
// two belong together: a field added to the one has to be added to the other, or changes to it go
// unnoticed.
bool StoryPlayer::nowPlayingInfoIsCurrent() {
    const auto& shown = media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    if (!shown) return false;
    auto& record = story();
    const std::string& cover = record.image ? *record.image : std::string();
    // A web cover the image cache has not answered for yet is looked up again by a full write.
    const auto& artwork = shown->artwork;
    if (!artwork) return false;
    // Once the cover is cached the artwork has to name exactly its address. Otherwise only the
    // stock picture for a cover that is no web address counts as current.
    if (cover == nowPlayingCover_ && nowPlayingCoverCached_) {
        if (!artwork->imageName.empty() || artwork->url != cover) return false;
    } else if (isWebAddress(cover) || artwork->imageName != "bgImage" || !artwork->url.empty()) {
        return false;
    }
    if (shown->albumTitle != record.album || shown->artist != record.reader || shown->title != record.name ||
        shown->playbackDuration != record.duration)
        return false;
    double elapsed = player ? player->currentTime().seconds() : 0.0;
    if (!std::isfinite(elapsed)) elapsed = 0.0;
    // The comparison is exact, so any movement of the position calls for a new write; ticks at an
    // unchanged position are spared one.
    return shown->elapsedPlaybackTime == elapsed;
}

void StoryPlayer::refreshNowPlayingInfo() {
    if (StoryPlayButton::sharedInstance().isFirstPlay || nowPlayingInfoIsCurrent()) return;
    configNowPlayingInfoCenter();
}

void StoryPlayer::clearNowPlayingInfoCenter() {
    // Blank texts and zeros are written and the artwork is left unset. Because of the missing
    // artwork, the next refresh sees the entry as out of date and writes it in full.
    media::NowPlayingInfo info;
    info.albumTitle = "";
    info.artist = "";
    info.playbackDuration = 0.0;
    info.title = "";
    info.elapsedPlaybackTime = 0.0;
    media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::move(info));
}

// ---- sharing ---------------------------------------------------------------------------

void StoryPlayer::btnClick(ui::Button& button) {
    if (button.tag() == 1) {
        playerMusicViewHidden(true);
    } else if (button.tag() == 2) {
        openShareSheet();
    }
}

void StoryPlayer::openShareSheet() {
    auto sharing = services::SharingClient::shared();
    const bool messenger =
        sharing->isAppInstalled({services::SharePlatform::Messenger, weChatAppId(), "", "", ""});
    const bool qq = sharing->isAppInstalled({services::SharePlatform::QQ, qqAppId(), "", "", ""});
    std::vector<std::string> titles, images, targets;
    // Title, picture and target are always added together, so the three lists share one index.
    // Without the messenger and QQ the sheet has two entries, and index 1 is "Link".
    auto add = [&](const char* title, const char* image, const char* target) {
        titles.emplace_back(title);
        images.emplace_back(image);
        targets.emplace_back(target);
    };
    if (messenger) {
        add("微信", "share_wechat", "WeChat");
        add("朋友圈", "circle-of-friends", "TimeLine");
    }
    add("新浪微博", "Sina_Weibo", "Weibo");
    if (qq) {
        add("QQ", "qq", "QQ");
        add("QQ空间", "qqzone", "Zone");
    }
    add("复制链接", "link", "Link");
    auto window = ui::Application::shared().keyWindow();
    if (!window) return;
    auto sheet = ActionSheetView::initWithShareHeadOprationWith(titles, images, "分享", 0);
    // The sheet outlives this call, so the targets are copied and the player is held strongly for
    // as long as the handler exists. An index outside the list is ignored.
    sheet->setBtnClick([self = shared_from_this(), targets](std::int64_t index) {
        if (index < 0 || index >= static_cast<std::int64_t>(targets.size())) return;
        self->requetShareContent(targets[static_cast<std::size_t>(index)]);
    });
    window->addSubview(sheet);
}

void StoryPlayer::requetShareContent(const std::string& target) {
    const auto& button = StoryPlayButton::sharedInstance();
    // The verdict on the button is optional: none compares unequal to true, so sharing is possible
    // before the audio has reported. A missing title means no story answer has filled in the share
    // texts.
    if (button.isNoNet || button.isPlayFaild == true || !ShareTitle) {
        flash("分享失败", 0.25);
        return;
    }
    if (!coverImage) coverImage = gfx::Image::named(kPlayViewBtnBGImage);
    const auto& thumbnail = coverImage;
    const std::string title = *ShareTitle;
    const std::string description = ShareDescription.value_or("");
    const std::string url = ShareUrl.value_or("");
    if (target == "WeChat") {
        shareWX(title, description, thumbnail, url);
    } else if (target == "TimeLine") {
        shareTimeLine(title, description, thumbnail, url);
    } else if (target == "Weibo") {
        shareWeibo(title, description, thumbnail, url);
    } else if (target == "QQ") {
        shareQQ(title, description, thumbnail, url);
    } else if (target == "Zone") {
        shareZone(title, description, thumbnail, url);
    } else if (target == "Link") {
        ui::Pasteboard::general().setString(url);
        flash("已复制到粘贴板", 0.45);
    }
}

namespace {

// The string is a container for raw PNG bytes. It is built from a range, so zero bytes inside the
// picture do not cut it short; no picture, or one that cannot be encoded, gives an empty string.
std::string thumbnailBytes(const gfx::ImagePtr& image) {
    if (!image) return {};
    auto png = image->pngData();
    if (!png) return {};
    return std::string(png->begin(), png->end());
}

services::WebPageMessage makeMessage(services::ShareScene scene, const std::string& title,
                                     const std::string& description, const gfx::ImagePtr& image,
                                     const std::string& url) {
    // accessToken is not set here; shareWeibo adds it when it posts without the app.
    services::WebPageMessage message;
    message.scene = scene;
    message.title = title;
    message.description = description;
    message.thumbnail = thumbnailBytes(image);
    message.url = url;
    return message;
}

}  // namespace

// Common path of the messenger and QQ targets. A link that is no web address ends with a message
// to the user; the outcome of a real attempt is only logged, on the main queue.
void StoryPlayer::shareMessage(services::ShareScene scene, const std::string& logText,
                               const std::string& title, const std::string& description,
                               const gfx::ImagePtr& image, const std::string& url) {
    if (!isWebAddress(url)) {
        flash("分享失败", 0.25);
        return;
    }
    services::SharingClient::shared()->share(
        makeMessage(scene, title, description, image, url), [logText](bool success) {
            dispatch::main().async(
                [logText, success] { VLOG_DEBUG("{}{}", logText, success ? "true" : "false"); });
        });
}

void StoryPlayer::shareWX(const std::string& title, const std::string& description,
                          const gfx::ImagePtr& image, const std::string& url) {
    shareMessage(services::ShareScene::MessengerChat, "shareURLToWeChatSession success: ", title, description,
                 image, url);
}

void StoryPlayer::shareTimeLine(const std::string& title, const std::string& description,
                                const gfx::ImagePtr& image, const std::string& url) {
    shareMessage(services::ShareScene::MessengerTimeline, "shareURLToWeChatSession success: ", title,
                 description, image, url);
}

void StoryPlayer::shareQQ(const std::string& title, const std::string& description,
                          const gfx::ImagePtr& image, const std::string& url) {
    shareMessage(services::ShareScene::QQFriend, "result: ", title, description, image, url);
}

void StoryPlayer::shareZone(const std::string& title, const std::string& description,
                            const gfx::ImagePtr& image, const std::string& url) {
    shareMessage(services::ShareScene::QQZone, "result: ", title, description, image, url);
}

// Takes one of three ways: through the installed app, through authorisation when no token is held,
// or directly with the held token. The authorisation way shares nothing itself; once the token has
// been stored, the user's next attempt finds it.
void StoryPlayer::shareWeibo(const std::string& title, const std::string& description,
                             const gfx::ImagePtr& image, const std::string& url) {
    auto sharing = services::SharingClient::shared();
    auto weak = weak_from_this();
    if (sharing->isAppInstalled(account)) {
        if (!isWebAddress(url)) {
            flash("分享失败", 0.25);
            return;
        }
        sharing->share(
            makeMessage(services::ShareScene::Microblog, title, description, image, url), [](bool success) {
                // Through the app the outcome is the app's own word on it.
                dispatch::main().async([success] { flash(success ? "分享成功" : "分享失败", 0.5); });
            });
        return;
    }
    // Empty counts the same as none, because resetStoryPlayback and a failed share leave an empty
    // text behind.
    if (!accessToken || accessToken->empty()) {
        sharing->authorize(
            services::SharePlatform::Microblog, [weak](const services::AuthorizationAnswer& answer) {
                // The answer is handled on the main queue, where the player's state is used.
                dispatch::main().async([weak, answer] {
                    auto self = weak.lock();
                    if (answer.error) VLOG_WARN("microblog authorisation failed: {}", answer.error->message);
                    if (!self || !answer.answer) return;
                    auto token = json::optString(*answer.answer, "access_token");
                    if (!token) return;
                    // The token is kept in memory before it is stored, so sharing works for the
                    // rest of this run even if the store refuses it.
                    self->accessToken = *token;
                    if (auto stored = fnd::SecureStore::standard().store(kWeiboTokenKey, *token); !stored)
                        VLOG_WARN("the microblog token could not be kept: {}", stored.error().message);
                });
            });
        return;
    }
    if (!isWebAddress(url)) {
        flash("分享失败", 0.25);
        return;
    }
    auto message = makeMessage(services::ShareScene::Microblog, title, description, image, url);
    message.accessToken = *accessToken;
    sharing->share(message, [weak, url](bool success) {
        dispatch::main().async([weak, url, success] {
            auto& defaults = userDefaults();
            if (success) {
                flash("分享成功", 0.25);
                // The last link posted with success is remembered; the failure branch below needs
                // it to decide about the token.
                defaults.setString(kWeiboURLKey, url);
                return;
            }
            flash("分享失败", 0.25);
            // Failing on the link that was last posted with success keeps the token. On any other
            // link the token is dropped from memory and store, so the next attempt asks for
            // authorisation. After A went through, a second A that fails changes nothing, while a
            // failing B removes the token.
            if (defaults.stringForKey(kWeiboURLKey) == url) return;
            if (auto self = weak.lock()) self->accessToken = std::string();
            if (auto removed = fnd::SecureStore::standard().remove(kWeiboTokenKey); !removed)
                VLOG_WARN("the microblog token could not be removed: {}", removed.error().message);
        });
    });
}

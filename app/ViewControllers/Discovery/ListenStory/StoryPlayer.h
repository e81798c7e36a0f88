// The single audio-story player: fetches a story by its server id, plays it in a
// loop with progress, seeking, lock-screen information and the remote controls,
// shows it full screen over the key window, collects likes into batches and shares
// it. Reached only through shareInstance; created on first use, never released.
// Main thread only: controls, timers, the progress observer and the request closures
// all run there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/Base/LoveView.h"
#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/RequestHandle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Timer.h"
#include "graphics/Image.h"
#include "json/Json.h"
#include "media/AudioPlayer.h"
#include "services/SharingClient.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/View.h"
#include "ui/VisualEffectView.h"
#include "webview/WebView.h"

inline constexpr const char* kLastStoryIDKey = "LastStoryID";
inline constexpr const char* kLastIamgeKey = "LastIamge";
inline constexpr const char* kWeiboTokenKey = "weiboToken";
inline constexpr const char* kWeiboURLKey = "weiboURL";
inline constexpr const char* kStoryAlbum = "在Dalmeno听故事";
inline constexpr const char* kStoryReader = "Dalmeno";
inline constexpr const char* kStoryGoneText = "该故事不存在\n\n可在故事首页重新选择故事";
inline constexpr const char* kStoryReloadText = "轻触屏幕重新加载";
inline constexpr const char* kPlayViewBtnBGImage = "playViewBtnBG";
inline constexpr const char* kBtnPauseBgImage = "btnPauseBg";

enum class StoryType { HMMusicTypeLocal, HMMusicTypeRemote };

// The now-playing record of the story in the player.
struct ACStory {
    std::optional<std::string> image;
    std::optional<std::string> mp3;
    std::optional<std::string> name;
    std::optional<std::string> reader;
    std::optional<std::string> album;
    std::optional<StoryType> type;
    std::optional<double> duration;
};

// The player's full-screen view with its ten outlets, built as its nib would be.
class StoryPlayerView : public ui::View {
public:
    explicit StoryPlayerView(ui::Rect frame = {}) : ui::View(frame) {}
    std::string className() const override { return "StoryPlayerView"; }

    std::shared_ptr<ui::ImageView> bgImg;
    std::shared_ptr<ui::Label> currentTimeLabel;
    std::shared_ptr<ui::WebView> webView;
    std::shared_ptr<ui::Label> playNumLabel;
    std::shared_ptr<ui::ImageView> likeImg;
    std::shared_ptr<ui::Button> playBtn;
    std::shared_ptr<ui::Label> likeNumLabel;
    std::shared_ptr<ui::Slider> slider;
    std::shared_ptr<ui::Label> durationTimeLabel;
    std::shared_ptr<ui::Button> likeBtn;

protected:
    void setUp() override;
};

class StoryPlayer : public ui::WebViewDelegate, public std::enable_shared_from_this<StoryPlayer> {
public:
    static StoryPlayer& shareInstance();

    // --- fields, in their order -------------------------------------------------------
    std::shared_ptr<media::AudioPlayer> player;
    std::shared_ptr<StoryPlayerView> playerView;
    std::shared_ptr<ui::VisualEffectView> playerBackView;
    bool isPlay = true;
    bool isPlayFaild = false;
    bool isReadyToPlay = false;
    std::shared_ptr<PlaceholderView> loadingView;
    std::shared_ptr<ui::ImageView> loadingBgView;
    std::shared_ptr<ui::Label> undercarriageLabel;
    std::shared_ptr<LoveView> loveView;
    std::shared_ptr<ui::Label> playerTitle;
    std::shared_ptr<ui::Button> playerShare;  // never assigned
    std::shared_ptr<fnd::Timer> timers;       // keep-playing timer
    std::optional<std::string> storyID;
    std::shared_ptr<fnd::Timer> time;  // like timer
    std::int64_t likeTime = 0;
    std::int64_t likeNum = 0;
    bool isPostLike = false;
    bool isObserveStaue = false;
    services::PlatformAccount account;
    std::optional<std::string> accessToken;
    std::optional<std::string> ShareTitle;
    std::optional<std::string> ShareUrl;
    std::optional<std::string> ShareDescription;
    std::optional<media::TimeObserver> timeObserve;
    gfx::ImagePtr coverImage;
    // Reading never yields none.
    ACStory& story();
    void setStory(ACStory record) { story_ = std::move(record); }

    // --- lifecycle ------------------------------------------------------------------
    // Opens the story with this id and shows the view.
    virtual void creatPlayer(const std::string& storyId);
    virtual void clearView();
    // Forgets the story at sign-out.
    virtual void reset();

    // --- loading --------------------------------------------------------------------
    virtual void setItem();

    // --- playback -------------------------------------------------------------------
    virtual void playMusic();
    virtual void palyStoryTimerEvent();
    // The "status" of the current item (the observation's new value).
    virtual void observeStatus(std::optional<std::int64_t> status);
    // The play/pause toggle, always with the view's play button.
    virtual void playBtnClick(ui::Button& button);
    virtual void sliderValueChanged(ui::Slider& slider);
    virtual void sliderTouchUpOutside(ui::Slider& slider);
    // Minutes and seconds, each at least two digits: 185.9 gives "03:05".
    [[nodiscard]] static std::string timeText(double seconds);
    // The progress observer's work for one tick.
    void progressTick();

    // --- view -----------------------------------------------------------------------
    virtual void playerMusicViewHidden(bool hidden);
    void didFinishLoad(ui::WebView& webView) override { webViewDidFinishLoad(webView); }
    virtual void webViewDidFinishLoad(ui::WebView& webView);
    virtual void changeBtnImage();

    // --- likes ----------------------------------------------------------------------
    virtual void handleTapGesture();
    virtual void creatAnimation();
    virtual void likeTimeNum();

    // --- lock screen ----------------------------------------------------------------
    virtual void configNowPlayingInfoCenter();
    virtual void clearNowPlayingInfoCenter();
    // The tick's write: skipped while the lock screen already shows this story at this time.
    void refreshNowPlayingInfo();

    // --- sharing --------------------------------------------------------------------
    virtual void btnClick(ui::Button& button);
    virtual void requetShareContent(const std::string& target);
    virtual void shareWX(const std::string& title, const std::string& description, const gfx::ImagePtr& image,
                         const std::string& url);
    virtual void shareTimeLine(const std::string& title, const std::string& description,
                               const gfx::ImagePtr& image, const std::string& url);
    virtual void shareWeibo(const std::string& title, const std::string& description,
                            const gfx::ImagePtr& image, const std::string& url);
    virtual void shareQQ(const std::string& title, const std::string& description, const gfx::ImagePtr& image,
                         const std::string& url);
    virtual void shareZone(const std::string& title, const std::string& description,
                           const gfx::ImagePtr& image, const std::string& url);

    // The story the pending like batch was collected for.
    const std::optional<std::string>& likeStoryIdForTesting() const { return likeStoryId_; }
    static void resetForTesting();

    StoryPlayer() = default;
    ~StoryPlayer() override;

private:
    void init();
    void buildView();
    void clearRecord();
    void blankStory();
    void applyStory(const json::Value& result);
    void applyFailure(const struct APIError& failure);
    void loopStory();
    void playerItemDidPlayToEnd(const fnd::Notification& notification);
    void audioFailed();
    void sendLikeBatch();
    void shareMessage(services::ShareScene scene, const std::string& logText, const std::string& title,
                      const std::string& description, const gfx::ImagePtr& image, const std::string& url);
    void openShareSheet();
    double screenW() const;
    double screenH() const;
    bool nowPlayingInfoIsCurrent();

    ACStory story_;
    bool storyMade_ = false;
    std::shared_ptr<RequestHandle> storyRequest_;
    fnd::ObserverToken statusToken_;
    fnd::ObserverToken endToken_;
    std::optional<std::string> likeStoryId_;
    std::string nowPlayingCover_;  // the cover address the image cache answered for
    bool nowPlayingCoverCached_ = false;
    double w_ = 0, h_ = 0;
};

// What a sign-out clears of the story player (installed as the session's shell hooks): the
// player and its floating button back to the start, and the member's microblog account kept
// for sharing (its token in the secure store, the player's copy, the address default).
void resetStoryPlayback();
// On the network's return: plays on when the floating button says a story was playing.
void resumeStoryPlayback();

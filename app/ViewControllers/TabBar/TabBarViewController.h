// The container of the four main screens (home, "排行榜", discover, my). Loading it
// makes it the application delegate's tab bar controller and shows the status bar
// again. It also turns audio interruptions and remote-control events (lock screen,
// headset) into pause and play of the story player. Main thread only; interruption
// notifications are handled where they are posted.
#pragma once

#include "foundation/NotificationCenter.h"
#include "media/RemoteControl.h"
#include "ui/TabBarController.h"

class TabBarViewController : public ui::TabBarController, public media::RemoteControlReceiver {
public:
    static constexpr const char* kRankingTitle = "排行榜";
    static constexpr const char* kRefreshRankingNotification = "REFRESH_HAPPINSESS_VC";

    TabBarViewController();
    std::string className() const override { return "TabBarViewController"; }

    // Set while a story paused by an interruption may be resumed when it ends.
    bool isNeed = false;

    // Builds the four tabs in their fixed order, with their titles and images.
    static std::shared_ptr<TabBarViewController> makeWithTabs();

    // Every tap on an item, also on the one shown already.
    virtual void tabBarDidSelectItem(const ui::TabBarItem& item);
    void remoteControlReceivedWithEvent(const media::RemoteControlEvent& event) override;
    virtual void onAudioSessionEvent(const fnd::Notification& notification);
    virtual bool canBecomeFirstResponder() const { return true; }
    // Makes this controller the receiver of remote-control events.
    bool becomeFirstResponder();

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    fnd::ObserverToken interruptions_;
};

// Registers the "TabBar" storyboard and the "Main" storyboard's launch and guide scenes.
void registerShellStoryboards();

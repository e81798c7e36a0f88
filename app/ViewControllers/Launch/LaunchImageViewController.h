// The first screen: shows the launch picture for the screen's height, sends the
// start call until one succeeds (with a growing pause between attempts, so a dead
// network is never hammered), keeps the device id the server issues, offers a
// newer version, then routes the member on; shown again after that (the screens over
// it were left), it routes the member on again. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Reusable/Base/BaseViewController.h"
#include "Reusable/User.h"
#include "json/Json.h"
#include "ui/ImageView.h"

class LaunchImageViewController : public BaseViewController {
public:
    std::string className() const override { return "LaunchImageViewController"; }

    std::weak_ptr<ui::ImageView> launchImageView;

    // The launch picture's name for a screen height in points.
    [[nodiscard]] static std::string launchImageName(double screenHeight);
    // True when `installed` is current against the update object's "VerCode".
    [[nodiscard]] static bool checkVersion(const json::Value& update, const std::string& installed);
    // Why the server's device id cannot be kept (it goes back in every request's URL), or none
    // when it can: 1 to kMaxDeviceIdLength characters, each a letter, digit, '-', '.', '_' or '~'.
    static constexpr std::size_t kMaxDeviceIdLength = 128;
    [[nodiscard]] static std::optional<std::string> deviceIdRefusal(const json::Value& deviceId);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void apiStart();
    void showUpdateAlert(const json::Value& update);
    void toPage();
    // The next step of the sign-up for a signed-in member without a nickname: the sign-up's
    // add-a-child form (with its skip), or the profile form once the member has a child.
    [[nodiscard]] static ui::ViewControllerPtr onboardingStep(const User& member);
    void showLaunchImage();

    // Pause before the next start call after `failures` failed ones.
    [[nodiscard]] static double retryDelay(int failures);
    int failedStartCalls() const { return failures_; }
    // The steps that follow a successful start call, with its "Result".
    void startAnswered(const json::Value& result);

protected:
    void loadView() override;

private:
    int failures_ = 0;
    bool routed_ = false;
};

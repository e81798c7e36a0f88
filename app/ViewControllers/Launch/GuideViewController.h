// The first-run guide: four full-screen pictures ("guide1".."guide4") swiped one
// page at a time without bouncing, a page control that mirrors the current
// picture, and a sign-in button that presents the sign-in screen over the guide.
// Opened once per installation by the launch screen; it keeps no state of its own.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/CarouselView.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/PageControl.h"
#include "ui/ViewController.h"

class GuideViewController : public ui::ViewController, public ui::CarouselDataSource {
public:
    static constexpr std::int64_t kPageCount = 4;
    // The storyboard's distances from the bottom, before the per-model adjustment.
    static constexpr double kStoryboardPageControlBottom = 30;
    static constexpr double kStoryboardLoginButtonBottom = 60;
    static constexpr const char* kLoginTitle = "立即登录";

    GuideViewController() = default;
    ~GuideViewController() override;
    std::string className() const override { return "GuideViewController"; }

    std::weak_ptr<ui::CarouselView> carouselView;
    std::weak_ptr<ui::PageControl> pageControl;
    std::weak_ptr<ui::Button> loginButton;
    // The constants of the two bottom constraints, in points.
    double pageControlBottomConstraint = kStoryboardPageControlBottom;
    double loginButtonBottomConstraint = kStoryboardLoginButtonBottom;

    // "guide1" for page 0, up to "guide4".
    [[nodiscard]] static std::string imageNameForPage(std::int64_t index);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    std::int64_t numberOfItems(ui::CarouselView& carousel) override;
    std::shared_ptr<ui::View> viewForItem(ui::CarouselView& carousel, std::int64_t index,
                                          std::shared_ptr<ui::View> reusing) override;
    void currentItemIndexDidChange(std::int64_t index);

    void loginDidTap();

protected:
    void loadView() override;

private:
    void adjustBottomConstraints(ui::DeviceModel model);
    void layoutControls();
    void pan(ui::GestureRecognizer& recognizer);

    std::int64_t dragStartItem_ = 0;
    double dragTravelled_ = 0;
};

// The "GuideView" scene of the "Main" storyboard.
[[nodiscard]] ui::ViewControllerPtr makeGuideScene();

// The sign-in screens' test world: the request-layer world of ServerAppTest with the
// "Login" storyboard registered, the server's key installed, a recording "main"
// route and add-a-child form, and the UI driver on the test window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../TestKeys.h"
#include "AppTestSupport.h"
#include "ViewControllers/Login/LoginViewController.h"
#include "testing/ui/UiDriver.h"
#include "ui/NavigationController.h"

// A pushed add-a-child form: records the mode it was given.
class RecordedAddBabyScreen : public ui::ViewController {
public:
    RecordedAddBabyScreen(std::int64_t type, std::int64_t enterType) : type(type), enterType(enterType) {}
    std::string className() const override { return "NAddBabyViewController"; }
    std::int64_t type;
    std::int64_t enterType;
};

class LoginTest : public ServerAppTest {
protected:
    void SetUp() override;

    // The "Login" storyboard's initial scene as the window's root; answers its sign-in screen.
    std::shared_ptr<LoginViewController> showSignIn();
    // Focuses the field and types as a person would.
    void typeInto(const std::shared_ptr<ui::TextField>& field, const std::string& text);
    void tap(const std::shared_ptr<ui::View>& view);
    // Waits (real time) until an alert shows; answers its title and message.
    std::pair<std::string, std::string> waitForAlert();
    void dismissAlert();
    std::vector<std::string> events() const;

    std::unique_ptr<harness::UiDriver> driver;
    std::shared_ptr<ui::NavigationController> nav;
    std::vector<std::string> opened;  // "main" opens, and "lastSender" refreshes, in order
};

// The child-profile screens' test world: the fixture server of ServerAppTest with the
// mother signed in, the app's pictures and nibs, the route map, a navigation stack in
// the test window, a scripted avatar picker and the UI driver.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "FixtureServer.h"
#include "ViewControllers/Baby/BabyAvatarPicker.h"
#include "testing/ui/UiDriver.h"
#include "ui/NavigationController.h"

// Stands in for the photo picker: presented, it waits for the test to finish it.
class ScriptedAvatarPicker : public ui::ViewController {
public:
    explicit ScriptedAvatarPicker(std::weak_ptr<BabyAvatarPickerClient> client) : client(std::move(client)) {}
    std::string className() const override { return "ImagePickerController"; }
    std::weak_ptr<BabyAvatarPickerClient> client;
};

class BabyTest : public ServerAppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // [opener, screen] in a navigation controller at the window's root.
    void show(const ui::ViewControllerPtr& screen);
    void tap(const std::shared_ptr<ui::View>& view);
    void tapId(const std::string& id);
    void typeInto(const std::shared_ptr<ui::View>& field, const std::string& text);
    // The alert now showing, waiting (real time) for one; its title and message.
    std::optional<std::pair<std::string, std::string>> waitForAlert();
    bool alertShowing() const;
    void dismissAlert();
    // Writes a crop of that size, opens the picker through `open` and finishes it.
    void pickAvatar(int width, int height, const std::function<void()>& open);
    // Requests of one route, in order.
    std::vector<fixture::RecordedRequest> requestsTo(const std::string& route) const;
    // Waits for `count` requests of the route.
    bool waitForRoute(const std::string& route, std::size_t count = 1);
    std::vector<std::string> events() const;
    std::vector<std::string> stack() const;
    // Lets the answers in flight land and the transitions end.
    void settle();

    std::unique_ptr<harness::UiDriver> driver;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::ViewController> opener;
    std::shared_ptr<ScriptedAvatarPicker> picker;
    int pickersShown = 0;
};

// The application started exactly as its executable starts it (AppLauncher), with
// nothing registered by the test: what a person sees comes from the app's own set-up.
#include <gtest/gtest.h>

#include "AppLauncher.h"
#include "AppTestSupport.h"
#include "Reusable/API.h"
#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"
#include "Reusable/ModelController/PageModel.h"
#include "Reusable/Settings.h"
#include "ViewControllers/TabBar/TabBarViewController.h"
#include "testing/ui/UiDriver.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Router.h"
#include "ui/Screen.h"

namespace {

// A list of the family feed, the smallest list screen there is.
class FeedModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override {
        return API::Center::Feed::getFamilyFeed(parameters);
    }
    // Entries are appended to what items() already holds. An answer without entries adds nothing,
    // which leaves the list empty for the test below.
    void parse(const ApiResult& result) override {
        for (const auto& entry : json::getArray(result.result, "Feed")) items().push_back(entry);
    }
};

// Joins the model to the list: createModel supplies the FeedModel, and once that has loaded its
// items become the rows.
class FeedSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<FeedModel>(); }
    // Without this step the loaded entries would stay in the model. A model of another kind makes
    // the cast null and leaves the rows alone.
    void tableViewWithDidLoadModel(ui::TableView&) override {
        if (auto m = std::dynamic_pointer_cast<PageModel>(model())) setItems(m->items());
    }
};

class FeedList : public BaseTableViewController {
public:
    std::string className() const override { return "FeedList"; }
    // The source is created here and not in a constructor because shared_from_this() needs the
    // list to be owned by a shared_ptr already. The cast is needed because it returns a pointer to
    // a base type.
    void viewDidLoad() override {
        BaseTableViewController::viewDidLoad();
        setDataSource(
            std::make_shared<FeedSource>(std::dynamic_pointer_cast<ui::ViewController>(shared_from_this())));
    }
};

class AppStartTest : public ServerAppTest {
protected:
    // The application is shared by the whole process, so it is ended and its delegate dropped
    // before the fixture goes; otherwise the next test would start with this one's.
    void TearDown() override {
        ui::Application::shared().terminate();
        ui::Application::shared().setDelegate(nullptr);
        ServerAppTest::TearDown();
    }
    // A failed launch is recorded here and gives null, so callers must check the window before
    // using it.
    std::shared_ptr<ui::Window> launch() {
        auto launched = AppLauncher::launch();
        EXPECT_TRUE(launched.ok()) << (launched.ok() ? "" : launched.error().message);
        return launched.ok() ? *launched : nullptr;
    }
};

}  // namespace

TEST_F(AppStartTest, AListOfTheLaunchedAppShowsItsEmptyState) {
    signIn(1001);
    // Chosen before the launch, so that whichever request for the feed comes first already gets
    // the empty answer.
    server->selectAnswer("Center/Feed/getFamilyFeed", "empty");
    auto shown = launch();
    ASSERT_TRUE(shown);
    // The list is pushed through the router, so the tab bar has to be the root before there is a
    // proper place to push it.
    ASSERT_TRUE(runUntil([&] {
        return std::dynamic_pointer_cast<TabBarViewController>(shown->rootViewController()) != nullptr;
    }));
    advance(1);
    drain();

    auto list = std::make_shared<FeedList>();
    ASSERT_TRUE(ui::Router::shared().pushViewController(list, false));
    ASSERT_TRUE(
        runUntil([&] { return list->placeholderStates()->lastState() == ui::PlaceholderState::Empty; }));
    // The wait above looks at lastState(); currentState() is checked only after the length of the
    // fade has passed on the test's clock.
    advance(ui::kPlaceholderFadeDuration);
    drain();
    EXPECT_EQ(list->placeholderStates()->currentState(), ui::PlaceholderState::Empty);
    auto empty = std::dynamic_pointer_cast<PlaceholderView>(list->placeholderStates()->emptyView());
    // The cast gives null unless the empty view is the app's own PlaceholderView, so this checks
    // the registration made by the launch.
    ASSERT_TRUE(empty) << "the launch registered no placeholder nib";
    harness::UiDriver driver(shown);
    auto message = driver.findByText(kListEmptyMessage);
    ASSERT_TRUE(message);
    // Finding the text somewhere in the window is not enough: it must lie inside the placeholder,
    // and the placeholder inside the launched window.
    EXPECT_TRUE(message->isDescendantOf(empty.get()));
    EXPECT_EQ(empty->window(), shown);
}

TEST_F(AppStartTest, TheSettingsNameThePhoneTheAppLaysOutFor) {
    struct Case {
        const char* model;
        int width;
        ui::DeviceModel expected;
        double height;
    };
    // Only model and width go into the settings; the height must follow from them. A width of 320
    // with "iPhone 5s" has to give a screen of 320 by 568.
    for (const auto& c : {Case{"iPhone 5s", 320, ui::DeviceModel::iPhone5S, 568},
                          Case{"iPhone 6 Plus", 414, ui::DeviceModel::iPhone6Plus, 736}}) {
        SCOPED_TRACE(c.model);
        // Changes a copy of the current settings, so everything but model and width stays as the
        // fixture set it. It must be installed before the launch that reads it.
        Settings changed = Settings::current();
        changed.deviceModel = c.model;
        changed.screenWidth = c.width;
        Settings::install(changed);
        auto shown = launch();
        ASSERT_TRUE(shown);
        EXPECT_EQ(ui::Device::current().model(), c.expected);
        EXPECT_EQ(ui::Screen::main().bounds.size, (gfx::Size{double(c.width), c.height}));
        EXPECT_EQ(shown->bounds().size, ui::Screen::main().bounds.size);
        // Each case is a launch of its own, so the run is ended inside the loop as well as in
        // TearDown. Draining lets queued work finish before the next launch.
        ui::Application::shared().terminate();
        ui::Application::shared().setDelegate(nullptr);
        drain();
    }
}

#include "ViewControllers/TabBar/TabBarViewController.h"

#include "AppDelegate.h"
#include "ViewControllers/Launch/GuideViewController.h"
#include "ViewControllers/Launch/LaunchImageViewController.h"
#include "ViewControllers/Launch/RootNavigationController.h"
#include "ViewControllers/Launch/RouteScreen.h"
#include "foundation/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

TabBarViewController::TabBarViewController() {
    shouldSelect = [](ui::TabBarController&, ui::ViewController& chosen) {
        // Every tap on the ranking item asks it to reload, also when it is shown already.
        if (chosen.title() == "排行榜") fnd::NotificationCenter::defaultCenter().post("REFRESH_HAPPINSESS_VC");
        return true;
    };
}

std::shared_ptr<TabBarViewController> TabBarViewController::makeWithTabs() {
    auto tabs = std::make_shared<TabBarViewController>();
    auto home = ui::NavigationController::withRoot(std::make_shared<RouteScreen>("HomeViewController", ui::RouteParameters{}));
    auto ranking = std::make_shared<RouteScreen>("HappinessRankingViewController", ui::RouteParameters{});
    ranking->setTitle("排行榜");
    auto discover = std::make_shared<RouteScreen>("DiscoveryViewController", ui::RouteParameters{});
    auto my = std::make_shared<RouteScreen>("UserViewController", ui::RouteParameters{});
    tabs->setViewControllers({home, ranking, discover, my});
    return tabs;
}

void TabBarViewController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    if (auto delegate = AppDelegate::shared()) {
        delegate->tabBarController = std::static_pointer_cast<ui::TabBarController>(shared_from_this());
    }
    ui::Application::shared().setStatusBarHidden(false, false);
}

void registerShellStoryboards() {
    ui::StoryboardDefinition tabBar;
    tabBar.initialScene = "tabs";
    tabBar.scenes["tabs"] = [] { return TabBarViewController::makeWithTabs(); };
    ui::Storyboard::registerStoryboard("TabBar", std::move(tabBar));

    ui::StoryboardDefinition main;
    main.initialScene = "LaunchImageScean";
    main.scenes["LaunchImageScean"] = [] {
        auto nav = std::make_shared<RootNavigationController>();
        nav->setViewControllers({std::make_shared<LaunchImageViewController>()}, false);
        return std::static_pointer_cast<ui::ViewController>(nav);
    };
    main.scenes["GuideView"] = makeGuideScene;
    ui::Storyboard::registerStoryboard("Main", std::move(main));
}

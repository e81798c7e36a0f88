/*
 * Fills one storyboard definition with factories keyed by scene name, adds the segue between two
 * of them, and moves it into the registry.
 */
#include "ViewControllers/Login/LoginStoryboard.h"

#include "ViewControllers/Login/LoginViewController.h"
#include "ViewControllers/Login/ProvisionViewController.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

void registerLoginStoryboard() {
    ui::StoryboardDefinition definition;
    definition.initialScene = "LoginNavigation";
    definition.scenes["LoginNavigation"] = [] {
        return ui::NavigationController::withRoot(std::make_shared<LoginViewController>());
    };
    definition.scenes[kLoginViewScene] = [] { return std::make_shared<LoginViewController>(); };
    definition.scenes[kProvisionScene] = [] {
        auto page = std::make_shared<ProvisionViewController>();
        // Set here because the page doesn't title itself; LoginViewController::showProvision sets
        // the same title when it pushes the page without the storyboard.
        page->setTitle(kProvisionTitle);
        return page;
    };
    definition.segues[kShowProvisionSegue] = {kLoginViewScene, kProvisionScene, ui::SegueKind::Show, {}};
    ui::Storyboard::registerStoryboard(kLoginStoryboard, std::move(definition));
}

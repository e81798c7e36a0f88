#include "ViewControllers/User/NProfileViewController.h"

#include "Reusable/UIViewController+Velmor.h"
#include "ui/NavigationController.h"

void NProfileViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("我的信息");
    navigationItem().hidesBackButton = type == 0;
}

void pushProfileCompletionForm() {
    auto profile = std::make_shared<NProfileViewController>();
    profile->type = 1;
    if (auto navigation = curNavController()) navigation->pushViewController(profile, true);
}

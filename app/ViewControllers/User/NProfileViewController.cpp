#include "ViewControllers/User/NProfileViewController.h"

void NProfileViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("我的信息");
    navigationItem().hidesBackButton = type == 0;
}

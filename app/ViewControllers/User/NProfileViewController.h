// The profile-completion form "我的信息" (avatar, name, the member's role towards the
// child, a done button). So far the part the request layer relies on: made with its
// plain constructor, its mode set before it loads, and pushed on any navigation
// controller. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/ViewController.h"

class NProfileViewController : public ui::ViewController {
public:
    std::string className() const override { return "NProfileViewController"; }

    // 0: sign-up mode (no back button, recommendations after saving); any other
    // value (1 for the server's status 553): in-app mode, the back button stays and
    // the form pops itself after saving.
    std::int64_t type = 0;
    std::string gender = "1";
    std::string babyName;

    void viewDidLoad() override;
};

// The add-a-child form that the route "addBaby/<type>" opens, built with the form
// builder: avatar and name, gender, birthday, the member's relation and a done
// footer. Type 0 is the first set-up after sign-in (no way back, a skip button, then
// the profile form); any other type leads to the new child's page. It validates and
// saves through the same path as the app's own add-a-child screen. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ViewControllers/Baby/BabyAvatarPicker.h"
#include "ViewControllers/Baby/NewBabySave.h"
#include "ui/FormViewController.h"
#include "ui/Router.h"

class AddBabyViewController : public ui::FormViewController, public BabyAvatarPickerClient {
public:
    AddBabyViewController() = default;
    std::string className() const override { return "AddBabyViewController"; }
    // The route's "type", read as the number its text starts with (0 for none).
    static std::shared_ptr<AddBabyViewController> initFromRoute(const ui::RouteParameters& values);

    std::int64_t type = 0;
    std::int64_t loginIndex = 0;  // from "isLoginVC" at load: chooses the usage events
    const std::string& avaterUrl() const { return avatar_->avaterUrl(); }
    const std::shared_ptr<NewBabyAvatar>& avatarUpload() const { return avatar_; }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    virtual void avaterDidTap();
    virtual void doneDidTap();
    virtual void skipDidTap();
    void avatarPickerDidFinish(const ui::ViewControllerPtr& picker) override;

private:
    std::shared_ptr<NewBabyAvatar> avatar_ = std::make_shared<NewBabyAvatar>();
};

// The profile set-up form "我的信息" of the onboarding, built on the form builder and
// opened by the routes "profile" and "profile/<babyName>/<gender>": an avatar header,
// the user name (prefilled from the child's name and the role) and the gender as a
// single choice, saved together; `type` 0 then opens "main". Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Picker/ImagePickerController.h"
#include "ui/FormViewController.h"
#include "ui/Router.h"

class ProfileViewController : public ui::FormViewController, public ImagePickerControllerDelegate {
public:
    ProfileViewController();
    // The router's initialiser: "babyName" and "gender" ("2" the dad) from the route.
    explicit ProfileViewController(const ui::RouteParameters& values);
    std::string className() const override { return "ProfileViewController"; }

    std::string babyName;
    std::string genderValue = "1";
    std::string avaterUrl;
    std::int64_t type = 0;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    virtual void avaterDidTap();
    virtual void doneDidTap();
    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<PickerAsset>& assets,
                                                     bool isSelectOriginalPhoto) override;

private:
    void buildForm();
    std::uint64_t uploads_ = 0;
};

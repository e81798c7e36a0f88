// The member's own profile (scene "UserInfo"): avatar, nickname, gender and area, all
// drawn from the session's member information at each appearance and on
// "updateUserInfo". The avatar is picked, cropped and uploaded at once; the gender is
// chosen from a sheet; the nickname opens the name editor, the area the area chooser.
// Each change the server accepts is written into the member information in place.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Picker/ImagePickerController.h"
#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "foundation/NotificationCenter.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class UserInfoViewController : public BaseStaticTableViewController, public ImagePickerControllerDelegate {
public:
    UserInfoViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "UserInfoViewController"; }

    std::shared_ptr<ui::ImageView> avaterImageView() const { return avaterImageView_.lock(); }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_.lock(); }
    std::shared_ptr<ui::Label> genderLabel() const { return genderLabel_.lock(); }
    std::shared_ptr<ui::Label> cityNameLabel() const { return cityNameLabel_.lock(); }
    // The image of the latest upload.
    gfx::ImagePtr tempAvater;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    virtual void updateUserInfo();
    virtual void showUserInfo();
    virtual double heightForFooterInSection(std::int64_t section);
    virtual void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath);
    virtual void modifyGender();
    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<PickerAsset>& assets,
                                                     bool isSelectOriginalPhoto) override;
    virtual void uploadAvatarImage(const gfx::ImagePtr& image);

private:
    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    std::weak_ptr<ui::ImageView> avaterImageView_;
    std::weak_ptr<ui::Label> nameLabel_;
    std::weak_ptr<ui::Label> genderLabel_;
    std::weak_ptr<ui::Label> cityNameLabel_;
    fnd::ObserverToken updates_;
    std::uint64_t uploads_ = 0;
};

// The profile-completion form "我的信息": an avatar header (uploaded as soon as it is
// picked), the user name and the member's role (dad or mum, sent as the gender) in a
// two-row table, and a done button that sends the name and the gender together. After
// sign-up (`type` 0) the contact recommendations follow; otherwise (the server's status
// 553) the form pops itself. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Picker/ImagePickerController.h"
#include "ViewControllers/Baby/AddBabySectionHeader.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

class NProfileViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ImagePickerControllerDelegate {
public:
    static constexpr std::int64_t kNameFieldTag = 333;
    std::string className() const override { return "NProfileViewController"; }

    // 0: sign-up mode (no back button, recommendations after saving); any other
    // value (1 for the server's status 553): in-app mode, the back button stays and
    // the form pops itself after saving.
    std::int64_t type = 0;
    std::string gender = "1";
    std::string babyName;
    std::string name;
    std::string avaterUrl;
    std::shared_ptr<AddBabySectionHeader> head;
    std::shared_ptr<ui::View> doneFoot;
    std::shared_ptr<ui::Button> doneBtn;
    const std::string checkCellIdentifier = "checkCell";
    const std::string mytextFieldCellIdentifier = "mytextFieldCell";

    std::shared_ptr<ui::TableView> tableView();
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    virtual void setHeader();
    virtual void setFooter();
    virtual std::shared_ptr<ui::View> separatorView();
    virtual void bottomView();
    virtual void viewTap();
    virtual void avaterDidTap();
    virtual void doneDidTap();

    std::int64_t numberOfSections(ui::TableView&) override { return 1; }
    std::int64_t numberOfRows(ui::TableView&, std::int64_t) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<PickerAsset>& assets,
                                                     bool isSelectOriginalPhoto) override;

private:
    void setDoneActive(bool active);
    std::shared_ptr<ui::TextField> nameField();
    std::uint64_t uploads_ = 0;
};

// The form a 553 answer asks for: in-app mode (type 1), pushed on the current
// navigation stack; nothing without one. Main thread.
void pushProfileCompletionForm();

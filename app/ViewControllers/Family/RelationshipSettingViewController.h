// The relative's page: one other member seen from the signed-in member, in the mode fixed
// at creation (a linked relative's information, an invitation, accepting an invitation).
// It loads its record with the mode's page model, lays it out with the row builder of
// RelationshipRows.h, and acts on the person: relation and remark name, deletion,
// accepting, inviting by number, text message or messenger link, opening a child. Every
// answer holds the page weakly; what it does beyond the page (the relatives' change
// notification, the usage event) happens also after the page is gone. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/APIError.h"
#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/Baby/SomeoneElsesBabyCell.h"
#include "ViewControllers/Family/RelationshipRows.h"
#include "graphics/Image.h"
#include "services/MessageComposeViewController.h"
#include "ui/Button.h"

// The page models: each keeps the answer's result as its one item.
class FriendInfoModle : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
};

class RelationshipSettingModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    // Also proposes the name the server knows as remark name when the answer has none.
    void parse(const ApiResult& result) override;
};

class AcceptInviteModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
};

class RelationshipSettingViewController;

class RelationshipSettingDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    // The mode's model, read from the owning page.
    std::shared_ptr<Model> createModel() override;
    // The row builder over the model's record.
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;

private:
    std::shared_ptr<RelationshipSettingViewController> page() const;
};

class RelationshipSettingViewController : public BaseTableViewController,
                                          public BabyHomePageOpener,
                                          public services::MessageComposeViewControllerDelegate {
public:
    static constexpr const char* kNotRelativesMessage = "你们还不是亲友，无法查看亲友信息。";

    explicit RelationshipSettingViewController(RelataionSetting mode);
    std::string className() const override { return "RelationshipSettingViewController"; }

    RelataionSetting relationType() const { return relationType_; }

    // --- what the opener sets before showing the page ------------------------------------
    std::optional<std::string> addressBookName;
    std::optional<std::string> phopneNum;
    std::optional<std::string> fid;
    bool needShowSecondNameLabel = true;
    // Called with "3" once an invitation by number was sent.
    void initWithClosure(std::function<void(const std::string&)> closure) { myClosure_ = std::move(closure); }

    // --- state ------------------------------------------------------------------------------
    const std::optional<std::string>& remarkName() const { return remarkName_; }
    const std::shared_ptr<services::MessageComposeViewController>& messageVC() const { return messageVC_; }
    const std::string& smsInviteDescContent() const { return smsInviteDescContent_; }
    // The record the rows are built from (none before the first answer).
    json::Value* record();
    std::shared_ptr<RelationshipSettingDataSource> relationshipDataSource() const;
    // The not-a-relative state's button, once made.
    std::shared_ptr<ui::Button> addButton() const { return addButton_; }

    // --- operations -----------------------------------------------------------------------
    virtual void initAddButton();
    virtual void goAddPeoplePage();
    virtual void deleBarButtonItemAction();
    virtual void remarkNameHasChange(const std::string& name);
    virtual void relationShipHasChange(const json::Value& relation);
    virtual void addButtonAction();
    virtual void cancelMessageComposeVC();
    virtual void showSmsViewController();
    virtual void smsButtonAction();
    virtual void wxButtonAction();
    virtual void shareWXWithTitle(const std::string& title, const gfx::ImagePtr& image);
    void messageComposeViewController(services::MessageComposeViewController& controller,
                                      services::MessageComposeResult result) override;
    void goBabyHomePage(const std::string& babyId) override;
    virtual void requestSendInviteByMobile();

    // Whether the invitation hub is below this page on its stack.
    bool isAboveInvitationHub() const;

    // --- list framework ------------------------------------------------------------------------
    void viewDidLoad() override;
    void registerCell() override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override;
    std::string emptyTitleString() override;

private:
    void deleteRelativeConfirmed();
    void acceptInviteSucceeded();
    void sendInviteSucceeded();
    void smsInviteTextLoaded(const json::Value& answer);
    void wxInviteTextLoaded(const json::Value& answer);
    void wxShareFinished(bool success);
    void rebuildRows();
    void reloadRow(std::int64_t row);
    void openRelationPicker(const json::Value& row);
    void openRemarkEditor(const json::Value& row);

    RelataionSetting relationType_;
    std::function<void(const std::string&)> myClosure_;
    std::optional<std::string> remarkName_;
    std::shared_ptr<services::MessageComposeViewController> messageVC_;
    std::string smsInviteDescContent_;
    std::shared_ptr<ui::Button> addButton_;
};

// A flash of the failure's server message, or of the network text when it carries none.
void flashFailure(const APIError& failure, double seconds);
// A text-only heads-up flash on the key window.
void flashText(const std::string& text, double seconds);

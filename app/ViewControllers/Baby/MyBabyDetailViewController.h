// One of the member's own children as a form ("小孩详细信息"): avatar, name, gender,
// birthday, height and weight, and the member's relation, loaded from the server
// with a loading and an error cover. Gender, birthday and relation are edited in
// place (a failed edit shows the stored value again); the name and the height and
// weight on screens of their own, which report back through "babyChange"; a child the
// member created can be deleted. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/Base/PlaceholderView.h"
#include "ViewControllers/Baby/BabyAvatarPicker.h"
#include "foundation/DateFormatter.h"
#include "foundation/NotificationCenter.h"
#include "graphics/Image.h"
#include "json/Json.h"
#include "ui/FormViewController.h"

class APIRequest;

class MyBabyDetailViewController : public ui::FormViewController, public BabyAvatarPickerClient {
public:
    MyBabyDetailViewController();
    std::string className() const override { return "MyBabyDetailViewController"; }

    std::optional<json::Value> babyInfo;
    gfx::ImagePtr avaterImage;
    std::int64_t babyid = 0;
    const std::shared_ptr<fnd::DateFormatter>& dateFormatter() const { return dateFormatter_; }
    std::shared_ptr<PlaceholderView> loadingView;
    std::shared_ptr<ui::View> errorView;
    std::shared_ptr<ui::View> bgView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::optional<double> heightForHeader(ui::TableView& table, std::int64_t section) override;

    virtual void requestData();
    virtual void babyHomeDidTap();
    virtual void moreDidTap();
    virtual void babyChange(const fnd::Notification& notification);
    virtual void upInfo();
    virtual void createBgView();
    virtual void createLoadingPlace();
    virtual void createErrorPlace();
    virtual ui::Rect reactForPlace();
    virtual std::string titleForLoading() { return "加载中..."; }
    virtual std::string titleForErro() { return "出错啦"; }
    virtual gfx::ImagePtr imageForEmpty() { return gfx::Image::named("placeholederLoad"); }
    virtual gfx::ImagePtr imageForLoading() { return nullptr; }
    virtual gfx::ImagePtr imageForErro() { return gfx::Image::named("placeholederError"); }
    virtual void refresh() { requestData(); }
    virtual void deleteBaby();
    virtual void uploadAvatar(const gfx::ImagePtr& picture);
    void avatarPickerDidFinish(const ui::ViewControllerPtr& picker) override;

private:
    void buildForm();
    // The record's "BabyId" when it is a whole number: nothing is sent without one.
    std::optional<std::int64_t> recordId() const;
    void genderChanged(ui::FormRow& row);
    void birthdayEnded(ui::FormRow& row);
    void relationChanged(ui::FormRow& row);
    void editFailed(const std::string& message);
    // Sends one edit of the record; `apply` writes the accepted change into babyInfo, a
    // refusal shows the stored record again.
    void sendEdit(const std::shared_ptr<APIRequest>& request, std::function<void(json::Value& info)> apply);
    using RequestMaker = std::shared_ptr<APIRequest> (*)(json::Value parameters);
    // An edit of one field: sends `parameter` with the child's id and, once taken, writes the
    // value under `key` where the record holds that key.
    void sendFieldEdit(RequestMaker makeRequest, const char* parameter, const char* key, json::Value value);
    void leaveAfterDeletion();

    std::shared_ptr<fnd::DateFormatter> dateFormatter_;
    fnd::ObserverBag observers_;
    // Set while the form is filled from the record: a fill is never an edit.
    bool filling_ = false;
    // "取消" on the birthday wheel puts the stored date back instead of sending.
    bool birthdayCancelled_ = false;
};

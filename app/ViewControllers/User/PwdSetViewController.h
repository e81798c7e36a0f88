// Sets (or replaces) the signed-in member's password: the new password twice and a
// done button. Both texts travel only encrypted. On success the member's record
// from the answer is stored, the account information marks the password as set,
// "CHANGE_PWD_SUCCESS" is posted and the screen pops itself. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ui/Button.h"
#include "ui/TextField.h"

class PwdSetViewController : public BaseStaticTableViewController {
public:
    // Characters as a member sees them (grapheme clusters).
    static constexpr std::int64_t MAX_LENGTH = 16;
    static constexpr std::int64_t kMinimumLength = 6;

    PwdSetViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "PwdSetViewController"; }

    std::shared_ptr<ui::TextField> pwdField() const { return pwdField_.lock(); }
    std::shared_ptr<ui::TextField> rePwdField() const { return rePwdField_.lock(); }
    std::shared_ptr<ui::Button> doneButton() const { return doneButton_.lock(); }

    void viewDidLoad() override;
    void textFieldDidChanged(ui::TextField& sender);
    void doneDidTap();

private:
    void succeeded(const class ApiResult& answer);

    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    std::weak_ptr<ui::TextField> pwdField_;
    std::weak_ptr<ui::TextField> rePwdField_;
    std::weak_ptr<ui::Button> doneButton_;
};

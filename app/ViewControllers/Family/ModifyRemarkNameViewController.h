// The remark-name editor: one field with the name under which another member is shown to
// the signed-in member. It saves the name on the server itself for a linked relative
// (`needRequest`) and only hands it back otherwise; either way the opener's closure gets
// it before the editor goes back. Typing keeps 8 characters without emoji; saving accepts
// 2 to 12. Scene "ModifyRemarkNameView" of the storyboard "User". Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ui/Button.h"
#include "ui/TextField.h"

inline constexpr const char* kModifyRemarkNameScene = "ModifyRemarkNameView";

class ModifyRemarkNameViewController : public BaseStaticTableViewController, public ui::TextFieldDelegate {
public:
    static constexpr std::int64_t MAX_LENGTH = 8;

    ModifyRemarkNameViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "ModifyRemarkNameViewController"; }

    std::optional<std::string> fid;
    std::optional<std::string> nickName;
    bool needRequest = false;
    void initWithClosure(std::function<void(const std::string&)> closure) { myClosure_ = std::move(closure); }

    std::shared_ptr<ui::TextField> remarkNameTextField() const { return field_.lock(); }
    std::shared_ptr<ui::Button> finishButton() const { return finish_.lock(); }

    virtual void textFieldDidChanged(ui::TextField& field);
    bool textFieldShouldChangeCharacters(ui::TextField& field, gfx::Range range,
                                         const std::string& replacement) override;
    virtual void finishedButtaonAction();
    void viewDidLoad() override;

private:
    void updateFinishButton();
    void finishTapped(ui::Control&) { finishedButtaonAction(); }
    std::function<void(const std::string&)> myClosure_;
    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    std::weak_ptr<ui::TextField> field_;
    std::weak_ptr<ui::Button> finish_;
};

// The custom relation editor: one field for a relation name of the member's own, posted to
// the server; the accepted name goes to the opener's closure and the editor goes back.
// Typing keeps 6 characters; at least 2 are posted. Scene "AddRelationView" of the
// storyboard "User". Main thread only.
inline constexpr const char* kAddRelationScene = "AddRelationView";

class AddRelationViewController : public BaseStaticTableViewController {
public:
    static constexpr std::int64_t MAX_LENGTH = 6;

    AddRelationViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "AddRelationViewController"; }

    void initWithClosure(std::function<void(const std::string&)> closure) { myClosure_ = std::move(closure); }

    std::shared_ptr<ui::TextField> relationNameTextField() const { return field_.lock(); }
    std::shared_ptr<ui::Button> finishButton() const { return finish_.lock(); }

    virtual void textFieldDidChanged(ui::TextField& field);
    virtual void finishButtonAction();
    void viewDidLoad() override;

private:
    void updateFinishButton();
    void finishTapped(ui::Control&) { finishButtonAction(); }
    std::function<void(const std::string&)> myClosure_;
    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    std::weak_ptr<ui::TextField> field_;
    std::weak_ptr<ui::Button> finish_;
};

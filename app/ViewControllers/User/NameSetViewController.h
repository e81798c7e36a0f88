// The name editor: one text field and a done item that save either the member's
// nickname (`type` 0) or a child's name (`type` 1, the child's row in `babyInfo`).
// No emoji, at most 8 characters kept while typing, at least 2 sent. On success the
// session, the stored member or the child's row take the name, the screen pops itself
// and "userChange" (and "babyChange" for a child) are posted. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "json/Json.h"
#include "ui/Button.h"
#include "ui/TextField.h"

inline constexpr const char* kUserChangeNotification = "userChange";
inline constexpr const char* kBabyChangeNotification = "babyChange";

class NameSetViewController : public BaseStaticTableViewController, public ui::TextFieldDelegate {
public:
    static constexpr std::int64_t MAX_LENGTH = 8;

    NameSetViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "NameSetViewController"; }

    std::shared_ptr<ui::TextField> nameField() const { return nameField_.lock(); }
    std::shared_ptr<ui::Button> doneButton() const { return doneButton_.lock(); }

    std::int64_t type = 0;
    std::optional<json::Value> babyInfo;

    virtual void doneDidTap();
    virtual void textFieldDidChanged(ui::TextField& field);
    bool textFieldShouldChangeCharacters(ui::TextField& field, gfx::Range range,
                                         const std::string& replacement) override;
    void viewDidLoad() override;

private:
    void updateDoneItem();
    void doneTapped(ui::Control&) { doneDidTap(); }
    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    std::weak_ptr<ui::TextField> nameField_;
    std::weak_ptr<ui::Button> doneButton_;
};

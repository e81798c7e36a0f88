// The manual place entry: one text field; "完成" hands the typed name (without
// coordinates) to the composer and returns straight to it. Main thread only.
#pragma once

#include <memory>

#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendTypes.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/TextField.h"

class AddressInputViewController : public BaseStaticTableViewController {
public:
    AddressInputViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "AddressInputViewController"; }

    std::weak_ptr<AddressSearchDelegate> addrDelegate;
    std::weak_ptr<ui::TextField> addTextField;

    void viewDidLoad() override;
    virtual void textFieldDidChanged();
    virtual void doneDidTap();
    std::shared_ptr<ui::Button> doneItem() const { return doneItem_.lock(); }

private:
    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    std::weak_ptr<ui::Button> doneItem_;
};

// A paged list of messages with "清空" on the right of its bar: the button is off until a
// page brings rows, and a tap on it asks the screen's clearDidTap. The notices and the
// reminders lists are this. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/User/BarTextButton.h"
#include "ui/Button.h"

class ClearableListViewController : public BaseTableViewController {
public:
    bool needLoadMore() override { return true; }
    void modelDidFinishLoad(Model& model) override {
        BaseTableViewController::modelDidFinishLoad(model);
        auto* page = dynamic_cast<PageModel*>(&model);
        if (!page || page->items().empty()) return;
        if (auto clear = clearButton()) clear->setEnabled(true);
    }
    virtual void clearDidTap() = 0;

    std::shared_ptr<ui::Button> clearButton() const { return clearButton_.lock(); }

protected:
    // Puts the (disabled) "清空" button, found by `identifier`, on the bar's right.
    void addClearButton(const std::string& identifier) {
        auto clear = makeBarTextButton("清空", identifier);
        clear->addTarget(this, &ClearableListViewController::clearTapped, ui::ControlEvent::TouchUpInside);
        clear->setEnabled(false);
        clearButton_ = clear;
        navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(clear));
    }

private:
    void clearTapped(ui::Control&) { clearDidTap(); }
    std::weak_ptr<ui::Button> clearButton_;
};

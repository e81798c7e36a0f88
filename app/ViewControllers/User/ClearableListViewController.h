// A paged list of messages with "清空" on the right of its bar: the item is off until a
// page brings rows, and a tap on it asks the screen's clearDidTap. The notices and the
// reminders lists are this. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewController.h"
#include "Reusable/ModelController/PageModel.h"
#include "foundation/SharedFrom.h"
#include "ui/BarButtonItem.h"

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

    std::shared_ptr<ui::BarButtonItem> clearButton() const { return clearButton_.lock(); }

protected:
    // Puts the (disabled) plain "清空" item, found by `identifier`, on the bar's right; it takes
    // the bar items' tint.
    void addClearButton(const std::string& identifier) {
        auto clear = ui::BarButtonItem::withTitle("清空", ui::BarButtonItemStyle::Plain,
                                                  [weak = fnd::weakFrom(this)](ui::BarButtonItem&) {
                                                      if (auto self = weak.lock()) self->clearDidTap();
                                                  });
        clear->setAccessibilityIdentifier(identifier);
        clear->setEnabled(false);
        clearButton_ = clear;
        navigationItem().setRightBarButtonItem(clear);
    }

private:
    std::weak_ptr<ui::BarButtonItem> clearButton_;
};

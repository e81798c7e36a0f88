// The home list's table delegate: each child row's one swipe action (pin to the top,
// or unpin), and the list's scroll handling: the bar fading in, the title switching
// between the current child and the product name, the header's stretch, and the
// pull-to-refresh of the title's circle and spinner. Its state lives in the home
// screen's fields, which it holds weakly. Main thread only.
#pragma once

#include "Reusable/ModelController/BaseTableViewDelegate.h"

class HomeViewController;

class HomeViewDelegate : public BaseTableViewVarHeightDelegate {
public:
    explicit HomeViewDelegate(std::weak_ptr<ui::ViewController> controller);
    void setController(std::weak_ptr<ui::ViewController> controller) override;

    std::vector<ui::TableViewRowAction> editActionsForRow(ui::TableView& table,
                                                          const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

private:
    std::shared_ptr<HomeViewController> home() const { return home_.lock(); }
    // The controller as the home screen, cast once: the scroll handler runs on every event.
    std::weak_ptr<HomeViewController> home_;
};

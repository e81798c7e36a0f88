// The table delegate of a child's page: it passes scrolling to the load-more footer (except while
// the page scrolls itself to a row) and, on the child's page, drives the cover's stretch, the
// navigation bar's fade, the title and the pull circle that reloads the page. Beginning to drag
// hides the keyboard and, on the child's page, the comment bar. Main thread only.
#pragma once

#include "Reusable/ModelController/BaseTableViewDelegate.h"

class BabyHomeDelegate : public BaseTableViewVarHeightDelegate {
public:
    using BaseTableViewVarHeightDelegate::BaseTableViewVarHeightDelegate;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
};

// The family feed list's delegate: drives the load-more footer and the pull-down spinner, and
// closes the comment bar and the records' action bars when a drag begins. Main thread only.
#pragma once

#include "Reusable/ModelController/BaseTableViewDelegate.h"

namespace timeline {

// Where the spinner stands for a pull: its centre's y, whether the pull is past the refresh
// threshold, and its rotation. None while the list is not pulled down (offset 0 or more).
struct SpinnerPlacement {
    double centerY = 0;
    bool startRefreshing = false;
    double rotation = 0;
};
[[nodiscard]] std::optional<SpinnerPlacement> spinnerPlacement(double offsetY, double statusBarHeight);

}  // namespace timeline

class TimeLineViewDelegate : public BaseTableViewVarHeightDelegate {
public:
    using BaseTableViewVarHeightDelegate::BaseTableViewVarHeightDelegate;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
};

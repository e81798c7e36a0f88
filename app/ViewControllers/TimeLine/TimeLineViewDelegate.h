// The family feed list's delegate: drives the load-more footer and the pull-down spinner, and
// closes the comment bar and the records' action bars when a drag begins. Main thread only.
#pragma once

#include "Reusable/ModelController/BaseTableViewDelegate.h"

namespace timeline {

// The spinner's numbers are those of a screen whose view starts at the window's top, under a
// translucent bar: its list rests at an offset of -(status bar + 44) and the resting spinner
// (centre y 40) lies behind the bar. A view laid out below an opaque bar starts `viewTop` points
// lower and its list rests at 0: the pull is measured as the same pull under a translucent bar,
// and the spinner stands where it would stand in the window there, so at rest it is behind the
// bar too. Centres are in the view's coordinates.
[[nodiscard]] double restingSpinnerCenterY(double viewTop);

// Where the spinner stands for a pull: its centre's y, whether the pull is past the refresh
// threshold, and its rotation. None while the list is not pulled down.
struct SpinnerPlacement {
    double centerY = 0;
    bool startRefreshing = false;
    double rotation = 0;
};
[[nodiscard]] std::optional<SpinnerPlacement> spinnerPlacement(double offsetY, double statusBarHeight,
                                                               double viewTop = 0);

}  // namespace timeline

class TimeLineViewDelegate : public BaseTableViewVarHeightDelegate {
public:
    using BaseTableViewVarHeightDelegate::BaseTableViewVarHeightDelegate;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
};

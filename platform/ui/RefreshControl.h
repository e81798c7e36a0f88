// Pull to refresh: a control that sits above a scroll view's content. A drag
// that pulls the content past kPullThreshold below its top starts refreshing
// and sends ValueChanged once; while refreshing, the scroll view keeps a strip
// of kHeight above the content (adjustedContentInset). beginRefreshing and
// endRefreshing from code send nothing. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/Control.h"

namespace ui {

class ScrollView;

class RefreshControl : public Control {
public:
    static constexpr double kHeight = 60;
    static constexpr double kPullThreshold = 60;

    RefreshControl();
    std::string className() const override { return "RefreshControl"; }
    std::string displayedText() const override { return title_; }

    bool isRefreshing() const { return refreshing_; }
    void beginRefreshing();
    void endRefreshing();
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::shared_ptr<ScrollView> scrollView() const { return scrollView_.lock(); }

private:
    friend class ScrollView;
    void attach(const std::shared_ptr<ScrollView>& scrollView);
    // The scroll view reports how far a drag pulls the content down past its top.
    void pulled(double distance);
    void setRefreshing(bool refreshing);

    bool refreshing_ = false;
    std::string title_;
    std::weak_ptr<ScrollView> scrollView_;
};

}  // namespace ui

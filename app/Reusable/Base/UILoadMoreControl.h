// The footer a paged list shows below its last row: when the member pulls more than
// 40 points past the end it tells its delegate to load the next page, shows a spinner
// in a 50-point strip under the content while the page loads and, once the list has
// no further page, shows "没有更多数据" and stops asking. It observes nothing itself:
// the list's delegate forwards the scroll events of the list's own table. A finished
// load allows the next one 0.15 s later. Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Reusable/ModelController/Model.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

inline constexpr const char* kLoadMoreNoMoreDataText = "没有更多数据";

class UILoadMoreControl : public ui::View,
                          public UILoadMoreControlDelegate,
                          public ui::ScrollViewContentObserver {
public:
    static constexpr double kStripHeight = 50;
    static constexpr double kLabelHeight = 25;
    static constexpr double kTriggerDistance = 40;
    static constexpr double kInsetAnimationDuration = 0.3;
    static constexpr double kReloadDelay = 0.15;
    static constexpr double kIndicatorCenterY = 20;

    // initWithFrame: no delegate, not loading, not full, touches fall through (setUp runs setupView).
    [[nodiscard]] static std::shared_ptr<UILoadMoreControl> make(ui::Rect frame);
    explicit UILoadMoreControl(ui::Rect frame = {});
    std::string className() const override { return "UILoadMoreControl"; }

    virtual std::shared_ptr<UILoadMoreControlDelegate> delegate() const { return delegate_.lock(); }
    virtual void setDelegate(std::weak_ptr<UILoadMoreControlDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The scroll view of the last load. Held weakly: it is also the footer's superview.
    virtual std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    // Records the scroll view's current content inset (cleared with none).
    virtual void setScrollView(const std::shared_ptr<ui::ScrollView>& scrollView);
    virtual const std::shared_ptr<ui::ActivityIndicator>& activity() const { return activity_; }
    virtual bool bLoading() const { return bLoading_; }
    virtual void setBLoading(bool loading) { bLoading_ = loading; }
    virtual bool bFull() const { return bFull_; }
    virtual void setBFull(bool full) { bFull_ = full; }
    virtual const std::shared_ptr<ui::Label>& labelInfo() const { return labelInfo_; }
    virtual const std::optional<ui::EdgeInsets>& originalInset() const { return originalInset_; }

    // Builds the indicator and the label.
    virtual void setupView();
    virtual void setTableFull(bool full);
    virtual void endLoadingAndFull(bool full);
    virtual void scrollViewDidScroll(ui::ScrollView& scrollView);
    virtual void scrollViewDidEndDragging(ui::ScrollView& scrollView);
    // Passes itself on to the delegate.
    void loadMoreControlDidLoadMore(UILoadMoreControl& control) override;
    virtual void checkScrollView(ui::ScrollView& scrollView);
    // The table it is shown in changed its content size or its height: placed as a scroll
    // places it, starting no load.
    void scrollViewContentSizeDidChange(ui::ScrollView& scrollView) override;

protected:
    void setUp() override;
    void willMoveToSuperview(ui::View* newSuperview) override;
    void didMoveToSuperview() override;

private:
    void place(const ui::ScrollView& scrollView);

    std::weak_ptr<UILoadMoreControlDelegate> delegate_;
    std::weak_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ActivityIndicator> activity_;
    bool bLoading_ = false;
    bool bFull_ = false;
    std::shared_ptr<ui::Label> labelInfo_;
    std::optional<ui::EdgeInsets> originalInset_;
};

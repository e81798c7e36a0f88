// The dots under a pager: the number of pages and the current one.
#pragma once

#include <algorithm>

#include "ui/Control.h"

namespace ui {

class PageControl : public Control {
public:
    using Control::Control;
    std::string className() const override { return "PageControl"; }
    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int n) {
        pages_ = std::max(0, n);
        setCurrentPage(current_);
    }
    int currentPage() const { return current_; }
    void setCurrentPage(int p) { current_ = std::clamp(p, 0, std::max(0, pages_ - 1)); }
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool h) { hidesForSinglePage_ = h; }
    // Whether the dots show: hidden views and single pages (when asked) do not.
    bool showsDots() const { return !isHidden() && !(hidesForSinglePage_ && pages_ <= 1); }
    std::optional<Color> pageIndicatorTintColor, currentPageIndicatorTintColor;

protected:
    void didTapInside() override {
        if (current_ + 1 < pages_) {
            ++current_;
            sendActions(ControlEvent::ValueChanged);
        }
    }

private:
    int pages_ = 0, current_ = 0;
    bool hidesForSinglePage_ = false;
};

}  // namespace ui

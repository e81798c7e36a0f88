// The rows both record lists keep: one feed entry per row, and the screen of class `Screen`
// that shows them, held weakly. The feed's and a child's data sources build on it; how the rows
// are made and shown stays theirs. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Reusable/Feed.h"
#include "Reusable/ModelController/BaseTableViewDataSource.h"

template <class Screen>
class FeedRowsDataSource : public BaseListTableViewDataSource {
public:
    virtual std::vector<std::shared_ptr<Feed>>& feeds() { return feeds_; }
    virtual const std::vector<std::shared_ptr<Feed>>& feeds() const { return feeds_; }
    virtual void setFeeds(std::vector<std::shared_ptr<Feed>> feeds) { feeds_ = std::move(feeds); }
    virtual std::shared_ptr<Screen> controller() const { return controller_.lock(); }
    virtual void setController(std::weak_ptr<Screen> c) { controller_ = std::move(c); }

protected:
    // The base's screen stays empty: the rows reach theirs through `controller`.
    explicit FeedRowsDataSource(const std::shared_ptr<Screen>& controller)
        : BaseListTableViewDataSource(std::weak_ptr<ui::ViewController>()), controller_(controller) {}

    std::vector<std::shared_ptr<Feed>> feeds_;

private:
    std::weak_ptr<Screen> controller_;
};

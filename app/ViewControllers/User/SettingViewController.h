// The settings screen: the account page, the push-notification preferences, the
// data-safety page, the web-image cache's size in memory with a row that empties the
// application's caches, and the sign-out button. The size is measured once, when the
// view loads. Main thread only (the disk cache is emptied in the background).
#pragma once

#include <memory>

#include "Reusable/Base/BaseStaticTableViewController.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "webimage/ImageCache.h"

class SettingViewController : public BaseStaticTableViewController {
public:
    SettingViewController() : BaseStaticTableViewController(ui::TableViewStyle::Grouped) {}
    std::string className() const override { return "SettingViewController"; }

    std::shared_ptr<ui::Label> cacheCountLabel() const { return cacheCountLabel_.lock(); }
    std::shared_ptr<ui::ImageCache> cache;

    virtual void logOutTap();
    virtual double heightForHeaderInSection(std::int64_t section);
    virtual void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath);
    void viewDidLoad() override;

private:
    void clearCaches();

    std::shared_ptr<StaticRows> rows_ = std::make_shared<StaticRows>();
    std::weak_ptr<ui::Label> cacheCountLabel_;
};

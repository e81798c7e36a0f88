// The picker's album list: one row per album with assets (camera roll first), each row's
// badge counting the album's photos in the selection. Opening an album pushes its grid;
// once an album listing ran in crop mode, every grid opened from here crops. Main thread.
#pragma once

#include <memory>
#include <vector>

#include "Picker/AlbumModel.h"
#include "foundation/NotificationCenter.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class AlbumPickerController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    std::string className() const override { return "AlbumPickerController"; }

    bool isCrop = false;
    std::vector<AlbumModelPtr> albumArr;
    std::shared_ptr<ui::TableView> tableView() const { return tableView_; }

    void isCropNotification() { isCrop = true; }
    void cancel();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

private:
    void configTableView();

    std::shared_ptr<ui::TableView> tableView_;
    bool delivered_ = false;
    bool libraryChanged_ = false;  // while a grid was in front
    fnd::ObserverToken cropObserver_;
    fnd::ObserverToken libraryObserver_;
};

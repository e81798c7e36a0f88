// The fixed rows of a screen laid out once in code (what a storyboard's static table
// holds): each row is a ready-made cell with its height; a row tap goes to `onSelect`.
// The screen owns it and sets it as its table's data source and delegate. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

class StaticRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    struct Row {
        std::shared_ptr<ui::TableViewCell> cell;
        double height = 44;
    };

    // Appends a row to the last section (a first section is made when there is none).
    std::shared_ptr<ui::TableViewCell> addRow(double height = 44);
    // The same with a cell of the screen's own class.
    void addRow(std::shared_ptr<ui::TableViewCell> cell, double height);
    void addSection() { sections_.emplace_back(); }
    std::shared_ptr<ui::TableViewCell> cellAt(const ui::IndexPath& indexPath) const;

    std::function<void(ui::TableView&, const ui::IndexPath&)> onSelect;
    // Section header and footer heights; none (or no function) keeps the table's.
    std::function<std::optional<double>(std::int64_t section)> headerHeight;
    std::function<std::optional<double>(std::int64_t section)> footerHeight;

    std::int64_t numberOfSections(ui::TableView&) override {
        return static_cast<std::int64_t>(sections_.size());
    }
    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(ui::TableView& table, std::int64_t section) override;
    std::optional<double> heightForFooter(ui::TableView& table, std::int64_t section) override;

private:
    std::vector<std::vector<Row>> sections_;
};

// A table that is its screen's whole view starts under the status and navigation bars;
// its rows begin below them (the platform's automatic inset for table screens).
void insetBelowBars(const ui::ViewController& screen, ui::TableView& table);

// The rows as the table's data source and delegate, under the bars as above, loaded.
void showRows(const std::shared_ptr<StaticRows>& rows, const ui::ViewController& screen,
              ui::TableView& table);

/*
 * Serves a table from cells built in advance and kept in memory, grouped by section with a fixed
 * height per row. Lookups by index path go through cellAt, which does the range check; two helpers
 * attach the rows to a table and keep its content clear of a translucent bar.
 */
#include "ViewControllers/Login/StaticRows.h"

#include "ui/NavigationController.h"

std::shared_ptr<ui::TableViewCell> StaticRows::addRow(double height) {
    // The first row opens the first section; later rows join whichever section is last.
    if (sections_.empty()) sections_.emplace_back();
    auto cell = ui::make<ui::TableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    sections_.back().push_back({cell, height});
    return cell;
}

void StaticRows::addRow(std::shared_ptr<ui::TableViewCell> cell, double height) {
    if (sections_.empty()) sections_.emplace_back();
    sections_.back().push_back({std::move(cell), height});
}

std::optional<double> StaticRows::heightForHeader(ui::TableView&, std::int64_t section) {
    return headerHeight ? headerHeight(section) : std::nullopt;
}

std::optional<double> StaticRows::heightForFooter(ui::TableView&, std::int64_t section) {
    return footerHeight ? footerHeight(section) : std::nullopt;
}

// A negative or too large section or row gives null, so callers can pass an index path unchecked.
std::shared_ptr<ui::TableViewCell> StaticRows::cellAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<std::int64_t>(sections_.size()))
        return nullptr;
    const auto& rows = sections_[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(rows.size())) return nullptr;
    return rows[static_cast<std::size_t>(indexPath.row)].cell;
}

std::int64_t StaticRows::numberOfRows(ui::TableView&, std::int64_t section) {
    if (section < 0 || section >= static_cast<std::int64_t>(sections_.size())) return 0;
    return static_cast<std::int64_t>(sections_[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> StaticRows::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
    return cellAt(indexPath);
}

std::optional<double> StaticRows::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
    // This check also proves both indexes valid for the unchecked access below.
    if (!cellAt(indexPath)) return std::nullopt;
    return sections_[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)]
        .height;
}

void StaticRows::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Calls a copy, so a handler that replaces `onSelect` doesn't destroy itself while running.
    if (auto handler = onSelect) handler(table, indexPath);
}

void insetBelowBars(const ui::ViewController& screen, ui::TableView& table) {
    auto nav = screen.navigationController();
    // Without a visible translucent bar nothing lies over the table, so its insets stay untouched.
    if (!nav || nav->isNavigationBarHidden() || !nav->navigationBar()->translucent) return;
    auto inset = table.contentInset();
    inset.top = 64;
    table.setContentInset(inset);
    // The inset alone only makes room; scrolling to -64 puts the first row right under the bar
    // from the start.
    table.setContentOffset({0, -64});
}

// The rows are attached before the reload, which reads them.
void showRows(const std::shared_ptr<StaticRows>& rows, const ui::ViewController& screen,
              ui::TableView& table) {
    table.setDataSource(rows);
    table.setDelegate(rows);
    insetBelowBars(screen, table);
    table.reloadData();
}

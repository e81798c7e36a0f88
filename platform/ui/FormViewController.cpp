/*
 * Answers a table's questions from a Form and passes taps and focus moves on to the form's rows.
 * Callbacks that take an index resolve it through sectionAt or rowAt, where an index out of range
 * becomes null and then an empty answer for the table. Form::make stands in for a missing form, so
 * form_ is read without null checks. The link from the form back to this controller is set in
 * viewDidLoad or, once the view exists, in formDidChange.
 */
#include "ui/FormViewController.h"

#include "foundation/RunLoop.h"
#include "ui/Screen.h"

namespace ui {

FormViewController::FormViewController(TableViewStyle style) : style_(style), form_(Form::make()) {}

void FormViewController::setForm(FormPtr form) {
    VELMOR_ASSERT_MAIN_THREAD();
    // Cuts the link only if it still points here; a form already handed to another controller
    // keeps its new one.
    if (form_ && form_->controller().get() == this) form_->controller_.reset();
    form_ = form ? std::move(form) : Form::make();
    formDidChange();
}

std::shared_ptr<TableView> FormViewController::tableView() {
    loadViewIfNeeded();
    return table_;
}

void FormViewController::loadView() {
    auto root = ui::make<View>(Screen::main().bounds);
    table_ = ui::make<TableView>(root->bounds(), style_);
    root->addSubview(table_);
    setView(root);
}

void FormViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Taken here and not in the constructor, where no shared_ptr owns the object yet and
    // shared_from_this would throw.
    auto self = shared_from_this();
    form_->controller_ = std::static_pointer_cast<FormViewController>(self);
    table_->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(self));
    table_->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(self));
}

void FormViewController::formDidChange() {
    // Before the view loads there is no table to refresh, and viewDidLoad links whichever form is
    // set by then.
    if (!isViewLoaded() || !table_) return;
    form_->controller_ = sharedFrom(this);
    table_->reloadData();
}

FormSectionPtr FormViewController::sectionAt(std::int64_t section) const {
    const auto& all = form_->sections();
    // With two sections, 0 and 1 pass while -1 and 2 give null.
    if (section < 0 || static_cast<std::size_t>(section) >= all.size()) return nullptr;
    return all[static_cast<std::size_t>(section)];
}

FormRowPtr FormViewController::rowAt(const IndexPath& indexPath) const {
    auto s = sectionAt(indexPath.section);
    if (!s || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= s->rows().size())
        return nullptr;
    return s->rows()[static_cast<std::size_t>(indexPath.row)];
}

// Built afresh on each call in form order, so a row disabled since the last call drops out of the
// focus chain.
std::vector<FormRowPtr> FormViewController::editableRows() const {
    std::vector<FormRowPtr> out;
    for (const auto& r : form_->allRows())
        if ((r->kind() == FormRowKind::Text || r->kind() == FormRowKind::Date) && !r->isDisabled())
            out.push_back(r);
    return out;
}

bool FormViewController::hasEditableRow(const FormRow& row, int direction) const {
    auto rows = editableRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].get() != &row) continue;
        // Of three rows, the last (i = 2) has one before it but none after, as 2 + 1 < 3 is false.
        return direction < 0 ? i > 0 : i + 1 < rows.size();
    }
    return false;
}

bool FormViewController::moveFocus(const FormRow& row, int direction) {
    auto rows = editableRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].get() != &row) continue;
        // Checked before indexing: i - 1 at i = 0 would wrap round, since i is unsigned.
        if (direction < 0 ? i == 0 : i + 1 >= rows.size()) return false;
        auto target = rows[direction < 0 ? i - 1 : i + 1];
        if (auto ip = target->indexPath(); ip && table_)
            (void)table_->scrollToRow(*ip, TableViewScrollPosition::None, false);
        // False here means the target cell declined to edit, not that there was no neighbour.
        return target->cell()->beginEditing();
    }
    return false;
}

std::int64_t FormViewController::numberOfSections(TableView&) {
    return static_cast<std::int64_t>(form_->sections().size());
}

std::int64_t FormViewController::numberOfRows(TableView&, std::int64_t section) {
    auto s = sectionAt(section);
    return s ? static_cast<std::int64_t>(s->rows().size()) : 0;
}

std::shared_ptr<TableViewCell> FormViewController::cellForRow(TableView&, const IndexPath& indexPath) {
    auto r = rowAt(indexPath);
    if (!r) return nullptr;
    // Asked before cell(), which makes the cell and would hide whether it was new.
    bool made = r->cellIfMade() != nullptr;
    auto cell = r->cell();  // a new cell is set up and updated once
    // A redraw: the row's update runs each time its cell is shown.
    if (made) r->updateCell();
    return cell;
}

std::optional<std::string> FormViewController::titleForHeader(TableView&, std::int64_t section) {
    auto s = sectionAt(section);
    return s ? s->headerTitle : std::nullopt;
}

std::optional<std::string> FormViewController::titleForFooter(TableView&, std::int64_t section) {
    auto s = sectionAt(section);
    return s ? s->footerTitle : std::nullopt;
}

std::optional<double> FormViewController::heightForRow(TableView&, const IndexPath& indexPath) {
    auto r = rowAt(indexPath);
    return r ? r->height : std::nullopt;
}

std::optional<double> FormViewController::heightForHeader(TableView&, std::int64_t section) {
    auto s = sectionAt(section);
    if (!s || !s->header) return std::nullopt;
    // An explicit height wins over the view's own; a view with zero height gives no answer, just
    // as a missing header does.
    if (s->header->height) return s->header->height;
    auto v = s->headerView();
    return v && v->frame().size.height > 0 ? std::optional<double>(v->frame().size.height) : std::nullopt;
}

std::optional<double> FormViewController::heightForFooter(TableView&, std::int64_t section) {
    auto s = sectionAt(section);
    if (!s || !s->footer) return std::nullopt;
    if (s->footer->height) return s->footer->height;
    auto v = s->footerView();
    return v && v->frame().size.height > 0 ? std::optional<double>(v->frame().size.height) : std::nullopt;
}

std::shared_ptr<View> FormViewController::viewForHeader(TableView&, std::int64_t section) {
    auto s = sectionAt(section);
    return s ? s->headerView() : nullptr;
}

std::shared_ptr<View> FormViewController::viewForFooter(TableView&, std::int64_t section) {
    auto s = sectionAt(section);
    return s ? s->footerView() : nullptr;
}

bool FormViewController::shouldHighlightRow(TableView&, const IndexPath& indexPath) {
    auto r = rowAt(indexPath);
    return r && !r->isDisabled();
}

// Uses the same test as shouldHighlightRow, so a disabled row is neither highlighted nor selected.
std::optional<IndexPath> FormViewController::willSelectRow(TableView&, const IndexPath& indexPath) {
    auto r = rowAt(indexPath);
    if (!r || r->isDisabled()) return std::nullopt;
    return indexPath;
}

void FormViewController::didSelectRow(TableView& table, const IndexPath& indexPath) {
    auto r = rowAt(indexPath);
    if (!r) return;
    // A row that takes no typing, once selected, ends the editing in the form: the keyboard or
    // date wheel goes, so what it covered (the rows below, a button in a footer) can be reached.
    // A row that edits takes the focus itself.
    if (!r->cell()->beginEditing()) (void)table.endEditing(true);
    // Runs last, after the focus has settled; r keeps the row alive even if its handler replaces
    // the form.
    r->didSelect();
}

}  // namespace ui

// A screen showing a Form in a table (grouped by default): it is the table's data
// source and delegate, hands each row its own cell, forwards taps to the rows,
// presents the action sheets of choice rows, and moves focus between editable
// rows for the navigation toolbar. Selecting a row that takes no typing (a check,
// a choice, a button, a label or a custom row whose cell does not edit) ends the
// editing in the form first, so the keyboard goes. Subclasses override the table methods (e.g.
// header heights) and call the base for the rest. Main thread only.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/Form.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {

class FormViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit FormViewController(TableViewStyle style = TableViewStyle::Grouped);
    std::string className() const override { return "FormViewController"; }

    const FormPtr& form() const { return form_; }
    // Replaces the form and reloads the table.
    void setForm(FormPtr form);
    // Loads the view when needed.
    std::shared_ptr<TableView> tableView();

    FormRowPtr formRowWithTag(const std::string& tag) const { return form_->rowByTag(tag); }
    FormSectionPtr formSectionWithTag(const std::string& tag) const { return form_->sectionByTag(tag); }
    nlohmann::json formValues() const { return form_->values(); }
    void setFormValues(const nlohmann::json& values) { form_->setValues(values); }

    // Focus to the nearest editable row before (-1) or after (+1) `row`; false when there is none.
    bool moveFocus(const FormRow& row, int direction);
    bool hasEditableRow(const FormRow& row, int direction) const;
    // The table was told about a change of the form's structure.
    void formDidChange();

    void loadView() override;
    void viewDidLoad() override;

    // --- table --------------------------------------------------------------------
    std::int64_t numberOfSections(TableView& table) override;
    std::int64_t numberOfRows(TableView& table, std::int64_t section) override;
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& indexPath) override;
    std::optional<std::string> titleForHeader(TableView& table, std::int64_t section) override;
    std::optional<std::string> titleForFooter(TableView& table, std::int64_t section) override;
    std::optional<double> heightForRow(TableView& table, const IndexPath& indexPath) override;
    std::optional<double> heightForHeader(TableView& table, std::int64_t section) override;
    std::optional<double> heightForFooter(TableView& table, std::int64_t section) override;
    std::shared_ptr<View> viewForHeader(TableView& table, std::int64_t section) override;
    std::shared_ptr<View> viewForFooter(TableView& table, std::int64_t section) override;
    bool shouldHighlightRow(TableView& table, const IndexPath& indexPath) override;
    std::optional<IndexPath> willSelectRow(TableView& table, const IndexPath& indexPath) override;
    void didSelectRow(TableView& table, const IndexPath& indexPath) override;

private:
    FormRowPtr rowAt(const IndexPath& indexPath) const;
    FormSectionPtr sectionAt(std::int64_t section) const;
    std::vector<FormRowPtr> editableRows() const;

    TableViewStyle style_;
    FormPtr form_;
    std::shared_ptr<TableView> table_;
};

}  // namespace ui

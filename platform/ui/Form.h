// The form builder for settings-style screens: a Form holds FormSections, a
// section holds FormRows, and a FormViewController shows the form in a grouped
// table. A row has a kind, a tag, a title and a JSON value. setValue is the one
// way a value changes (member edits in the cells go through it too), so the
// change handler fires for every change, typed, picked or set by the program,
// and never when the value stays the same; the cell is refreshed afterwards.
// Each row makes its own cell once, on first use (rows are few, and a cell keeps
// its field's editing state): set-up runs then, update at every redraw.
// Per-kind defaults (initialiser, set-up, update) are process-wide and apply to
// rows made after they are set. The form owns its sections and the sections
// their rows; rows, sections and cells point back weakly. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "ui/BarButtonItem.h"
#include "ui/DatePicker.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/Toolbar.h"

namespace ui {

class Form;
class FormCell;
class FormRow;
class FormSection;
class FormViewController;

using FormRowPtr = std::shared_ptr<FormRow>;
using FormSectionPtr = std::shared_ptr<FormSection>;
using FormPtr = std::shared_ptr<Form>;

enum class FormRowKind {
    Text,         // an editable text field; value: text, null when empty
    Label,        // title and value text; value: anything shown as text
    Date,         // a date picker in place of the keyboard; value: seconds since 1970
    ActionSheet,  // a tap offers `options` in an action sheet; value: the chosen option
    Check,        // a tap checks it; value: true/false, or `selectableValue`/null in a single-choice section
    Button,       // a tap runs the selection handler; no value
    Custom,       // a cell of the caller's kind
};

enum class FormSectionSelection { None, Single };

// The bar above a date picker or the keyboard of a form row: previous and next
// (to the neighbouring editable rows) and done (ends the editing).
class FormNavigationToolbar : public Toolbar {
public:
    static constexpr double kHeight = 44;
    FormNavigationToolbar();
    std::string className() const override { return "FormNavigationToolbar"; }

    const std::shared_ptr<BarButtonItem>& previousItem() const { return previous_; }
    const std::shared_ptr<BarButtonItem>& nextItem() const { return next_; }
    const std::shared_ptr<BarButtonItem>& doneItem() const { return done_; }
    // Previous, next, a flexible space and done until replaced (Toolbar::setItems).

private:
    std::shared_ptr<BarButtonItem> previous_;
    std::shared_ptr<BarButtonItem> next_;
    std::shared_ptr<BarButtonItem> done_;
};

// The base of every form cell. update() shows the title and the value text;
// kinds that edit report their start and end of editing to their row.
class FormCell : public TableViewCell {
public:
    explicit FormCell(TableViewCellStyle style = TableViewCellStyle::Value1);
    std::string className() const override { return "FormCell"; }

    std::shared_ptr<FormRow> row() const { return row_.lock(); }
    // Once, when the row makes the cell (before the set-up handlers). Not the view's
    // own setUp(): that ran when the cell was made; this runs once it has its row.
    virtual void configure() {}
    // At every redraw (before the update handlers).
    virtual void update();
    // The row's navigation toolbar (made on first use; also the date picker's accessory).
    std::shared_ptr<FormNavigationToolbar> navigationToolbar();

    // Gives focus to what edits in this cell; false for cells that do not edit.
    virtual bool beginEditing() { return false; }
    virtual bool isEditingRow() const { return false; }

private:
    friend class FormRow;
    std::weak_ptr<FormRow> row_;
    std::shared_ptr<FormNavigationToolbar> toolbar_;
};

class FormTextCell : public FormCell, public TextFieldDelegate {
public:
    FormTextCell();
    std::string className() const override { return "FormTextCell"; }
    std::shared_ptr<TextField> textField() const { return field_; }
    void configure() override;
    void update() override;
    void layoutSubviews() override;
    bool beginEditing() override;
    bool isEditingRow() const override { return field_->isEditing(); }
    bool textFieldShouldReturn(TextField& field) override;

private:
    std::shared_ptr<TextField> field_;
};

class FormDateCell : public FormCell, public InputViewProvider {
public:
    FormDateCell();
    std::string className() const override { return "FormDateCell"; }
    // Shown in place of the keyboard while the cell is the first responder.
    std::shared_ptr<DatePicker> datePicker() const { return picker_; }
    std::shared_ptr<View> inputView() const override { return picker_; }
    std::shared_ptr<View> inputAccessoryView() const override;
    void configure() override;
    void update() override;
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void forceResignFirstResponder() override;
    bool beginEditing() override { return becomeFirstResponder(); }
    bool isEditingRow() const override { return isFirstResponder(); }

private:
    void didEnd();
    std::shared_ptr<DatePicker> picker_;
};

class FormCheckCell : public FormCell {
public:
    FormCheckCell() : FormCell(TableViewCellStyle::Default) {}
    std::string className() const override { return "FormCheckCell"; }
    void update() override;
};

class FormButtonCell : public FormCell {
public:
    FormButtonCell() : FormCell(TableViewCellStyle::Default) {}
    std::string className() const override { return "FormButtonCell"; }
    void update() override;
};

class FormRow : public std::enable_shared_from_this<FormRow> {
public:
    using Handler = std::function<void(FormRow&)>;
    using CellHandler = std::function<void(FormCell&, FormRow&)>;
    using CellFactory = std::function<std::shared_ptr<FormCell>()>;

    // Runs the kind's default initialiser, then `initializer`.
    static FormRowPtr make(FormRowKind kind, std::string tag = {}, const Handler& initializer = nullptr);
    // A custom row: `typeName` keys its defaults; `factory` makes its cell (from a nib or a class).
    static FormRowPtr makeCustom(std::string typeName, std::string tag, CellFactory factory,
                                 const Handler& initializer = nullptr);
    // "TextRow", "LabelRow", "DateRow", "ActionSheetRow", "CheckRow", "ButtonRow", "CustomRow".
    static const char* typeNameFor(FormRowKind kind);

    FormRowKind kind() const { return kind_; }
    const std::string& typeName() const { return typeName_; }
    const std::string& tag() const { return tag_; }
    // A row may take or drop its tag as it changes (e.g. only the checked row of a choice holds it).
    void setTag(std::string tag) { tag_ = std::move(tag); }

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);

    // --- the value ------------------------------------------------------------------
    const nlohmann::json& value() const { return value_; }
    bool hasValue() const { return !value_.is_null(); }
    // Fires the change handler when the value moves, then refreshes the cell.
    void setValue(nlohmann::json value);
    // Date rows keep seconds since 1970; none is null.
    std::optional<fnd::Date> dateValue() const;
    void setDateValue(std::optional<fnd::Date> date);
    // The value as the cell shows it: the formatter when set, else the date in
    // `dateFormatter` (date rows), a text as is, a number in JSON, null and bools as "".
    std::string displayText() const;
    std::function<std::string(const FormRow&)> displayValueFor;

    // --- per-kind settings ------------------------------------------------------------
    std::optional<std::string> placeholder;                // text rows
    std::vector<nlohmann::json> options;                   // action-sheet rows
    std::optional<std::string> selectorTitle;              // the action sheet's title; none: the row's title
    std::string cancelTitle = "Cancel";                    // the action sheet's cancel entry
    std::shared_ptr<fnd::DateFormatter> dateFormatter;     // date rows; "yyyy-MM-dd" when none
    DatePickerMode datePickerMode = DatePickerMode::Date;  // date rows
    std::optional<fnd::Date> minimumDate;
    std::optional<fnd::Date> maximumDate;
    nlohmann::json selectableValue;  // check rows of a single-choice section
    std::optional<double> height;    // none: the table's row height
    bool isDisabled() const { return disabled_; }
    // A disabled row takes no touches; the cell is refreshed.
    void setDisabled(bool disabled);

    // --- handlers (each replaces the one before; a handler may replace handlers) -------------
    FormRow& onCellSetup(CellHandler handler);
    FormRow& onCellUpdate(CellHandler handler);
    FormRow& onCellSelection(CellHandler handler);
    FormRow& onChange(Handler handler);
    // The cell starts and stops editing (its field or date picker takes and loses focus).
    FormRow& onCellHighlight(CellHandler handler);
    FormRow& onCellUnhighlight(CellHandler handler);

    // --- cell and place ---------------------------------------------------------------------
    // Made and set up on first use.
    std::shared_ptr<FormCell> cell();
    std::shared_ptr<FormCell> cellIfMade() const { return cell_; }
    // Runs the cell's update, the kind's default update and the row's update handler (when the cell exists).
    void updateCell();
    std::shared_ptr<FormSection> section() const { return section_.lock(); }
    std::shared_ptr<Form> form() const;
    std::optional<IndexPath> indexPath() const;
    // Deselects the row's table row (when shown).
    void deselect(bool animated = true);

    // --- per-kind defaults (process-wide, reset between tests) -------------------------------
    static void setDefaultInitializer(const std::string& typeName, Handler handler);
    static void setDefaultCellSetup(const std::string& typeName, CellHandler handler);
    static void setDefaultCellUpdate(const std::string& typeName, CellHandler handler);
    static void resetDefaultsForTesting();

    // What a tap does: the kind's behaviour, then the selection handler. Called by the form screen.
    void didSelect();
    // Called by the cells that edit.
    void cellDidBeginEditing();
    void cellDidEndEditing();

    FormRow(FormRowKind kind, std::string typeName, std::string tag, CellFactory factory);

private:
    friend class FormSection;
    void presentOptions();
    void check();

    FormRowKind kind_;
    std::string typeName_;
    std::string tag_;
    std::optional<std::string> title_;
    nlohmann::json value_;
    bool disabled_ = false;
    CellFactory factory_;
    std::shared_ptr<FormCell> cell_;
    std::weak_ptr<FormSection> section_;
    CellHandler setup_, update_, selection_, highlight_, unhighlight_;
    Handler change_;
};

// A section's header or footer view: made once by `makeView` (a view class or a
// nib), then given to `onSetup`.
struct FormHeaderFooter {
    std::function<std::shared_ptr<View>()> makeView;
    std::function<void(View&, FormSection&)> onSetup;
    std::optional<double> height;  // none: the table's
};

class FormSection : public std::enable_shared_from_this<FormSection> {
public:
    static FormSectionPtr make(std::string tag = {},
                               const std::function<void(FormSection&)>& initializer = nullptr);
    // Check rows in it form one choice: checking one clears the others.
    static FormSectionPtr makeSingleSelection(std::string tag = {},
                                              const std::function<void(FormSection&)>& initializer = nullptr);

    const std::string& tag() const { return tag_; }
    FormSectionSelection selection() const { return selection_; }
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
    std::optional<FormHeaderFooter> header;
    std::optional<FormHeaderFooter> footer;
    // Made and set up once (none without a header or footer view).
    std::shared_ptr<View> headerView();
    std::shared_ptr<View> footerView();

    const std::vector<FormRowPtr>& rows() const { return rows_; }
    FormSection& append(FormRowPtr row);
    FormSection& insert(FormRowPtr row, std::size_t index);
    void remove(std::size_t index);
    FormRowPtr rowByTag(const std::string& tag) const;
    // The checked row of a single-choice section.
    FormRowPtr selectedRow() const;

    std::shared_ptr<Form> form() const { return form_.lock(); }
    std::optional<std::int64_t> index() const;

    FormSection(std::string tag, FormSectionSelection selection)
        : tag_(std::move(tag)), selection_(selection) {}

private:
    friend class Form;
    friend class FormRow;
    void changed();
    std::string tag_;
    FormSectionSelection selection_;
    std::vector<FormRowPtr> rows_;
    std::weak_ptr<Form> form_;
    std::shared_ptr<View> headerView_;
    std::shared_ptr<View> footerView_;
};

class Form : public std::enable_shared_from_this<Form> {
public:
    static FormPtr make() { return std::make_shared<Form>(); }

    const std::vector<FormSectionPtr>& sections() const { return sections_; }
    Form& append(FormSectionPtr section);
    Form& insert(FormSectionPtr section, std::size_t index);
    void remove(std::size_t index);
    FormSectionPtr sectionByTag(const std::string& tag) const;
    FormRowPtr rowByTag(const std::string& tag) const;
    std::vector<FormRowPtr> allRows() const;
    // Tagged rows only: {tag: value}, null for rows without a value; of rows
    // sharing a tag, the first (as rowByTag finds it).
    nlohmann::json values() const;
    // Sets the rows named by the object's keys (each fires its change handler
    // when its value moves); unknown tags and a value that is not an object are ignored.
    void setValues(const nlohmann::json& values);

    // The screen showing the form (set by FormViewController).
    std::shared_ptr<FormViewController> controller() const { return controller_.lock(); }

private:
    friend class FormViewController;
    friend class FormSection;
    void changed();
    std::vector<FormSectionPtr> sections_;
    std::weak_ptr<FormViewController> controller_;
};

}  // namespace ui

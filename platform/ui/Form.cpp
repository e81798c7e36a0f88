/*
 * Runs a form's rows, sections and cells between the program and the table screen. A row owns its
 * JSON value and its lazily made cell. An edit in the cell goes to setValue, which stores it,
 * calls the change handler and comes back through updateCell to redraw. Adding or removing rows
 * and sections takes another path, up through changed() to the screen. Focus moves are also asked
 * of the screen, reached over weak links from cell to row, section and form, so a detached row
 * does nothing. Defaults shared by all forms are keyed by type name and run before a row's own
 * handlers.
 */
#include "ui/Form.h"

#include <map>

#include "foundation/RunLoop.h"
#include "foundation/Testing.h"
#include "log/Log.h"
#include "ui/AlertController.h"
#include "ui/FormViewController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace ui {
namespace {

// Keyed by type name, not by kind, so a custom row made with its own type name can have its own
// defaults. A missing key means no default.
struct Defaults {
    std::map<std::string, FormRow::Handler> initializers;
    std::map<std::string, FormRow::CellHandler> setups;
    std::map<std::string, FormRow::CellHandler> updates;
};

// Allocated once and never freed, so it stays usable while other statics are destroyed at exit.
// The testing reset is registered on first use.
Defaults& defaults() {
    static auto* d = [] {
        auto* created = new Defaults;
        fnd::registerTestingReset("ui.FormRow", [] { FormRow::resetDefaultsForTesting(); });
        return created;
    }();
    return *d;
}

// Returns a copy, not a reference: a handler may replace its own map entry while it runs, which
// would otherwise destroy the function being executed. A missing key gives an empty function,
// which callers test before calling.
template <typename Map>
typename Map::mapped_type lookup(const Map& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

const fnd::DateFormatter& defaultDateFormatter() {
    static auto* f = new fnd::DateFormatter("yyyy-MM-dd");
    return *f;
}

// Labels, action sheets and custom rows without a factory share the plain FormCell, which shows
// the title and the value text.
FormRow::CellFactory factoryFor(FormRowKind kind) {
    switch (kind) {
        case FormRowKind::Text:
            return [] { return ui::make<FormTextCell>(); };
        case FormRowKind::Date:
            return [] { return ui::make<FormDateCell>(); };
        case FormRowKind::Check:
            return [] { return ui::make<FormCheckCell>(); };
        case FormRowKind::Button:
            return [] { return ui::make<FormButtonCell>(); };
        case FormRowKind::Label:
        case FormRowKind::ActionSheet:
        case FormRowKind::Custom:
            break;
    }
    return [] { return ui::make<FormCell>(); };
}

}  // namespace

// --- toolbar -------------------------------------------------------------------------

FormNavigationToolbar::FormNavigationToolbar()
    : Toolbar(Rect(0, 0, Screen::main().bounds.size.width, kHeight)),
      previous_(BarButtonItem::withTitle("<")),
      next_(BarButtonItem::withTitle(">")),
      done_(BarButtonItem::system(BarButtonSystemItem::Done)) {
    setItems({previous_, next_, BarButtonItem::flexibleSpace(), done_});
}

// --- cells -----------------------------------------------------------------------------

FormCell::FormCell(TableViewCellStyle style) : TableViewCell(style) {}

// A cell whose row is gone keeps what it last showed. The detail label is tested because a cell
// may have none.
void FormCell::update() {
    auto r = row();
    if (!r) return;
    textLabel()->setText(r->title().value_or(""));
    if (auto detail = detailTextLabel()) detail->setText(r->displayText());
    setUserInteractionEnabled(!r->isDisabled());
}

// The cell owns the toolbar and the toolbar owns these actions, so they hold the cell weakly; a
// strong pointer would form a cycle and neither would be freed. The row, form and screen are
// looked up at each tap, and if one is missing the tap does nothing.
std::shared_ptr<FormNavigationToolbar> FormCell::navigationToolbar() {
    if (toolbar_) return toolbar_;
    toolbar_ = ui::make<FormNavigationToolbar>();
    auto weak = weakFrom(this);
    auto move = [weak](int direction) {
        auto cell = weak.lock();
        if (!cell) return;
        auto r = cell->row();
        auto form = r ? r->form() : nullptr;
        if (auto screen = form ? form->controller() : nullptr) (void)screen->moveFocus(*r, direction);
    };
    toolbar_->previousItem()->action = [move](BarButtonItem&) { move(-1); };
    toolbar_->nextItem()->action = [move](BarButtonItem&) { move(1); };
    // Done ends editing through the window, so it needs neither the row nor the screen.
    toolbar_->doneItem()->action = [weak](BarButtonItem&) {
        auto cell = weak.lock();
        if (!cell) return;
        if (auto w = cell->window()) (void)w->endEditing(true);
    };
    return toolbar_;
}

FormTextCell::FormTextCell() : FormCell(TableViewCellStyle::Default), field_(ui::make<TextField>()) {}

// Wires the field to the row. The actions live in a field this cell owns, so they capture the cell
// weakly to avoid a cycle. The field reports the start and end of editing itself, so
// beginEditing() only has to give it focus.
void FormTextCell::configure() {
    contentView()->addSubview(field_);
    field_->setAccessibilityIdentifier("form.textField");
    field_->setInputAccessoryView(navigationToolbar());
    auto weak = weakFrom(this);
    field_->setDelegate(weak);
    field_->addAction(
        [weak](Control&) {
            auto cell = weak.lock();
            auto r = cell ? cell->row() : nullptr;
            // While an input method is still composing there is marked text; the row hears nothing
            // until the composition is settled.
            if (!r || cell->field_->markedTextRange()) return;
            auto text = cell->field_->text();
            // An emptied field stores null rather than "", so hasValue() turns false: typing "ab"
            // stores "ab", deleting both letters stores null.
            r->setValue(text.empty() ? nlohmann::json() : nlohmann::json(text));
        },
        ControlEvent::EditingChanged);
    field_->addAction(
        [weak](Control&) {
            if (auto cell = weak.lock())
                if (auto r = cell->row()) r->cellDidBeginEditing();
        },
        ControlEvent::EditingDidBegin);
    field_->addAction(
        [weak](Control&) {
            if (auto cell = weak.lock())
                if (auto r = cell->row()) r->cellDidEndEditing();
        },
        ControlEvent::EditingDidEnd);
}

// Also runs after every keystroke that changes the value, by way of setValue and updateCell. A
// string value is shown raw, bypassing displayValueFor, so that what is edited is what is stored;
// other values go through displayText(), so 5 appears as "5".
void FormTextCell::update() {
    auto r = row();
    if (!r) return;
    textLabel()->setText(r->title().value_or(""));
    field_->setPlaceholder(r->placeholder.value_or(""));
    // Typing already put the text there; rewriting it would move the caret.
    auto text = r->value().is_string() ? r->value().get<std::string>() : r->displayText();
    // Text being composed is left alone, since replacing it would break the input method's work.
    if (field_->text() != text && !field_->markedTextRange()) field_->setText(text);
    setUserInteractionEnabled(!r->isDisabled());
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

void FormTextCell::layoutSubviews() {
    FormCell::layoutSubviews();
    auto b = contentView()->bounds();
    bool titled = row() && row()->title() && !row()->title()->empty();
    // In a content view 320 wide, a titled row puts the field at 120 with width 185 and an
    // untitled one at 15 with width 290. The width is held at 0 when the view is too narrow.
    double x = titled ? 120 : 15;
    field_->setFrame(Rect(x, 0, std::max(0.0, b.size.width - x - 15), b.size.height));
}

bool FormTextCell::beginEditing() {
    return field_->becomeFirstResponder();
}

// Return acts as "next": focus moves to the following editable row, and the field gives up focus
// only when there is no screen or the move fails. The result is false in both cases, as the key
// has been handled here.
bool FormTextCell::textFieldShouldReturn(TextField&) {
    auto r = row();
    auto form = r ? r->form() : nullptr;
    auto screen = form ? form->controller() : nullptr;
    if (!screen || !screen->moveFocus(*r, 1)) (void)field_->resignFirstResponder();
    return false;
}

FormDateCell::FormDateCell() : FormCell(TableViewCellStyle::Value1), picker_(ui::make<DatePicker>()) {
    picker_->setFrame(Rect(0, 0, Screen::main().bounds.size.width, 216));
}

// The interface asks for this on a const object, while the toolbar is made on first use, hence the
// cast. configure() has already made it for a cell that came from its row.
std::shared_ptr<View> FormDateCell::inputAccessoryView() const {
    return const_cast<FormDateCell*>(this)->navigationToolbar();
}

// Picking a date writes to the row, and the row's refresh then sets the same date on the picker.
// Should that report a change again, setValue stops at the equal value.
void FormDateCell::configure() {
    (void)navigationToolbar();
    auto weak = weakFrom(this);
    picker_->addAction(
        [weak](Control&) {
            auto cell = weak.lock();
            if (auto r = cell ? cell->row() : nullptr) r->setDateValue(cell->picker_->date());
        },
        ControlEvent::ValueChanged);
}

void FormDateCell::update() {
    FormCell::update();
    auto r = row();
    if (!r) return;
    picker_->datePickerMode = r->datePickerMode;
    picker_->setMinimumDate(r->minimumDate);
    picker_->setMaximumDate(r->maximumDate);
    // A row without a date leaves the picker where it was; becomeFirstResponder() gives it a
    // starting date.
    if (auto date = r->dateValue()) picker_->setDate(*date);
}

bool FormDateCell::canBecomeFirstResponder() const {
    auto r = row();
    return r && !r->isDisabled() && !isHidden();
}

// Returns early when already focused, so the row is not told twice that editing began. The picker
// is set before focus is taken because taking focus brings it on screen. Without a value it starts
// at the present moment.
bool FormDateCell::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    auto r = row();
    if (!r) return false;
    picker_->setDate(r->dateValue().value_or(fnd::Date::now()));
    if (!FormCell::becomeFirstResponder()) return false;
    r->cellDidBeginEditing();
    return true;
}

// The row hears of the end only once the base class has really given up focus; a refusal leaves
// the editing state as it was.
bool FormDateCell::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!FormCell::resignFirstResponder()) return false;
    didEnd();
    return true;
}

// The focus state is read first, because after the base call it can no longer tell whether there
// was any editing to end.
void FormDateCell::forceResignFirstResponder() {
    bool was = isFirstResponder();
    FormCell::forceResignFirstResponder();
    if (was) didEnd();
}

void FormDateCell::didEnd() {
    if (auto r = row()) r->cellDidEndEditing();
}

void FormCheckCell::update() {
    auto r = row();
    if (!r) return;
    textLabel()->setText(r->title().value_or(""));
    // Handles both forms of check value: a boolean counts as itself, anything else is checked
    // unless null. So true and "red" show the mark, false and null do not.
    bool checked = r->value().is_boolean() ? r->value().get<bool>() : !r->value().is_null();
    setAccessoryType(checked ? TableViewCellAccessoryType::Checkmark : TableViewCellAccessoryType::None);
    setUserInteractionEnabled(!r->isDisabled());
}

void FormButtonCell::update() {
    auto r = row();
    if (!r) return;
    textLabel()->setText(r->title().value_or(""));
    textLabel()->setTextAlignment(gfx::TextAlignment::Center);
    setUserInteractionEnabled(!r->isDisabled());
}

// --- rows ------------------------------------------------------------------------------

FormRow::FormRow(FormRowKind kind, std::string typeName, std::string tag, CellFactory factory)
    : kind_(kind), typeName_(std::move(typeName)), tag_(std::move(tag)), factory_(std::move(factory)) {}

// These strings are the keys of the default handlers, so changing one detaches the defaults
// registered under it. The last return covers a value outside the enum.
const char* FormRow::typeNameFor(FormRowKind kind) {
    switch (kind) {
        case FormRowKind::Text:
            return "TextRow";
        case FormRowKind::Label:
            return "LabelRow";
        case FormRowKind::Date:
            return "DateRow";
        case FormRowKind::ActionSheet:
            return "ActionSheetRow";
        case FormRowKind::Check:
            return "CheckRow";
        case FormRowKind::Button:
            return "ButtonRow";
        case FormRowKind::Custom:
            return "CustomRow";
    }
    return "CustomRow";
}

// The default initialiser runs first so that the caller's can override it. Neither sees a section
// or an already made cell. Order inside them matters: onChange followed by setValue fires the
// handler, the reverse does not.
FormRowPtr FormRow::make(FormRowKind kind, std::string tag, const Handler& initializer) {
    VELMOR_ASSERT_MAIN_THREAD();
    auto row = std::make_shared<FormRow>(kind, typeNameFor(kind), std::move(tag), factoryFor(kind));
    if (auto init = lookup(defaults().initializers, row->typeName_)) init(*row);
    if (initializer) initializer(*row);
    return row;
}

FormRowPtr FormRow::makeCustom(std::string typeName, std::string tag, CellFactory factory,
                               const Handler& initializer) {
    VELMOR_ASSERT_MAIN_THREAD();
    if (!factory) factory = factoryFor(FormRowKind::Custom);
    auto row = std::make_shared<FormRow>(FormRowKind::Custom, std::move(typeName), std::move(tag),
                                         std::move(factory));
    // The lookup reads the row's copy of the name, since the parameter has been moved from.
    if (auto init = lookup(defaults().initializers, row->typeName_)) init(*row);
    if (initializer) initializer(*row);
    return row;
}

void FormRow::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    updateCell();
}

void FormRow::setValue(nlohmann::json value) {
    VELMOR_ASSERT_MAIN_THREAD();
    // Also what ends a loop of handlers setting each other's rows to settled values. JSON compares
    // numbers by value, so 1.0 over a stored 1 is no change and the integer stays.
    if (value == value_) return;
    // Stored before the handler runs, so the handler reads the new value. If it sets another one,
    // that nested call completes, refresh included, before this one refreshes the cell.
    value_ = std::move(value);
    // Copied: a handler may install the next one.
    if (auto change = change_) change(*this);
    updateCell();
}

std::optional<fnd::Date> FormRow::dateValue() const {
    if (!value_.is_number()) return std::nullopt;
    return fnd::Date(value_.get<double>());
}

void FormRow::setDateValue(std::optional<fnd::Date> date) {
    setValue(date ? nlohmann::json(date->timeIntervalSince1970()) : nlohmann::json());
}

// In a date row anything but a number shows as empty text, even a string.
std::string FormRow::displayText() const {
    if (displayValueFor) return displayValueFor(*this);
    if (kind_ == FormRowKind::Date) {
        auto date = dateValue();
        if (!date) return {};
        return dateFormatter ? dateFormatter->format(*date) : defaultDateFormatter().format(*date);
    }
    // Taken directly because dump() would put quotes around it. Other values do use dump(), so 5
    // gives "5".
    if (value_.is_string()) return value_.get<std::string>();
    if (value_.is_null() || value_.is_boolean()) return {};
    return value_.dump();
}

void FormRow::setDisabled(bool disabled) {
    disabled_ = disabled;
    updateCell();
}

// Takes effect only if set before the cell is made, as cell() runs set-up once. An update handler,
// in contrast, is picked up at the next refresh; setting it causes none.
FormRow& FormRow::onCellSetup(CellHandler handler) {
    setup_ = std::move(handler);
    return *this;
}
FormRow& FormRow::onCellUpdate(CellHandler handler) {
    update_ = std::move(handler);
    return *this;
}
FormRow& FormRow::onCellSelection(CellHandler handler) {
    selection_ = std::move(handler);
    return *this;
}
FormRow& FormRow::onChange(Handler handler) {
    change_ = std::move(handler);
    return *this;
}
FormRow& FormRow::onCellHighlight(CellHandler handler) {
    highlight_ = std::move(handler);
    return *this;
}
FormRow& FormRow::onCellUnhighlight(CellHandler handler) {
    unhighlight_ = std::move(handler);
    return *this;
}

// Never returns null, which didSelect() and the editing callbacks rely on. The cell is stored
// before set-up begins, so a handler calling cell() gets this one instead of starting another. The
// row link comes before configure(), and the default set-up before the row's own, which can
// therefore override it.
std::shared_ptr<FormCell> FormRow::cell() {
    if (cell_) return cell_;
    cell_ = factory_ ? factory_() : nullptr;
    if (!cell_) {
        VLOG_ERROR("form row '{}' ({}): the cell factory made no cell", tag_, typeName_);
        cell_ = ui::make<FormCell>();
    }
    cell_->row_ = weak_from_this();
    cell_->configure();
    if (auto setup = lookup(defaults().setups, typeName_)) setup(*cell_, *this);
    if (auto setup = setup_) setup(*cell_, *this);
    updateCell();
    return cell_;
}

// Without a cell nothing happens; the first cell() call shows the current state. The cell's own
// update comes first and the row's handler last, so the handler's styling wins. An update handler
// must not call setTitle or setDisabled on its row: both refresh unconditionally and would come
// straight back here.
void FormRow::updateCell() {
    if (!cell_) return;
    auto keep = cell_;
    keep->update();
    if (auto update = lookup(defaults().updates, typeName_)) update(*keep, *this);
    if (auto update = update_) update(*keep, *this);
    keep->setNeedsLayout();
}

std::shared_ptr<Form> FormRow::form() const {
    auto s = section();
    return s ? s->form() : nullptr;
}

// Searched afresh on each call, so it stays right after inserts and removals. The third row of the
// second section gives {1, 2}; a row outside a form gives none.
std::optional<IndexPath> FormRow::indexPath() const {
    auto s = section();
    auto si = s ? s->index() : std::nullopt;
    if (!si) return std::nullopt;
    const auto& rows = s->rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].get() == this) return IndexPath{*si, static_cast<std::int64_t>(i)};
    return std::nullopt;
}

void FormRow::deselect(bool animated) {
    auto f = form();
    auto screen = f ? f->controller() : nullptr;
    auto ip = indexPath();
    if (screen && ip && screen->isViewLoaded()) screen->tableView()->deselectRow(*ip, animated);
}

// The row is kept alive for the whole call because a handler may remove it from its form. The
// selection handler runs last: a check row already has its new value by then, while an action
// sheet has only been presented, so its choice is learned through onChange.
void FormRow::didSelect() {
    if (disabled_) return;
    auto keep = shared_from_this();
    switch (kind_) {
        case FormRowKind::Text:
        case FormRowKind::Date:
            (void)cell()->beginEditing();
            deselect();
            break;
        case FormRowKind::ActionSheet:
            deselect();
            presentOptions();
            break;
        case FormRowKind::Check:
            deselect();
            check();
            break;
        case FormRowKind::Button:
            deselect();
            break;
        // Not deselected here; a selection handler can call deselect() itself.
        case FormRowKind::Label:
        case FormRowKind::Custom:
            break;
    }
    if (auto selection = selection_) selection(*cell(), *this);
}

void FormRow::presentOptions() {
    auto f = form();
    auto screen = f ? f->controller() : nullptr;
    if (!screen) return;
    auto sheet =
        AlertController::make(selectorTitle ? selectorTitle : title_, std::nullopt, AlertStyle::ActionSheet);
    std::weak_ptr<FormRow> weak = weak_from_this();
    for (const auto& option : options) {
        // Only the label is turned into text. An option 3 is listed as "3", but choosing it stores
        // the number 3.
        auto text = option.is_string() ? option.get<std::string>() : option.dump();
        // The sheet can outlive the row, so the row is held weakly and the option by copy.
        sheet->addAction({text, AlertActionStyle::Default, [weak, option](const AlertAction&) {
                              if (auto row = weak.lock()) row->setValue(option);
                          }});
    }
    sheet->addAction({cancelTitle, AlertActionStyle::Cancel, nullptr});
    screen->present(sheet, true);
}

// Outside a single-choice section a tap toggles, and any value that is not a boolean counts as
// unchecked: null becomes true.
void FormRow::check() {
    auto s = section();
    if (!s || s->selection() != FormSectionSelection::Single) {
        bool checked = value_.is_boolean() && value_.get<bool>();
        setValue(!checked);
        return;
    }
    auto keep = s;
    auto chosen = selectableValue.is_null() ? nlohmann::json(true) : selectableValue;
    // The others are cleared first, so change handlers never see two checked rows through this
    // path. With "red" checked, tapping "blue" sets the first row to null, firing its handler,
    // then this one to "blue". Tapping the checked row again changes nothing, as its value is
    // equal.
    for (const auto& other : s->rows())
        if (other.get() != this && other->kind_ == FormRowKind::Check) other->setValue(nullptr);
    setValue(chosen);
}

// Previous and next are worked out at each start of editing, since rows may have been added,
// removed or disabled since the last one.
void FormRow::cellDidBeginEditing() {
    auto f = form();
    if (auto screen = f ? f->controller() : nullptr) {
        if (cell_) {
            auto bar = cell_->navigationToolbar();
            bar->previousItem()->enabled = screen->hasEditableRow(*this, -1);
            bar->nextItem()->enabled = screen->hasEditableRow(*this, 1);
        }
    }
    if (auto h = highlight_) h(*cell(), *this);
}

void FormRow::cellDidEndEditing() {
    if (auto h = unhighlight_) h(*cell(), *this);
}

// Affects only rows made later, because initialisers run inside make and makeCustom. An empty
// handler switches the default off.
void FormRow::setDefaultInitializer(const std::string& typeName, Handler handler) {
    defaults().initializers[typeName] = std::move(handler);
}
// Looked up when a cell is made, so it also reaches existing rows that have no cell yet.
void FormRow::setDefaultCellSetup(const std::string& typeName, CellHandler handler) {
    defaults().setups[typeName] = std::move(handler);
}
// Looked up at every refresh, so existing rows follow it from their next one.
void FormRow::setDefaultCellUpdate(const std::string& typeName, CellHandler handler) {
    defaults().updates[typeName] = std::move(handler);
}
void FormRow::resetDefaultsForTesting() {
    auto& d = defaults();
    d.initializers.clear();
    d.setups.clear();
    d.updates.clear();
}

// --- sections -----------------------------------------------------------------------------

FormSectionPtr FormSection::make(std::string tag, const std::function<void(FormSection&)>& initializer) {
    // The section is already owned by a shared pointer when the initialiser runs; rows appended
    // there need that for their weak link back.
    auto s = std::make_shared<FormSection>(std::move(tag), FormSectionSelection::None);
    if (initializer) initializer(*s);
    return s;
}

FormSectionPtr FormSection::makeSingleSelection(std::string tag,
                                                const std::function<void(FormSection&)>& initializer) {
    auto s = std::make_shared<FormSection>(std::move(tag), FormSectionSelection::Single);
    if (initializer) initializer(*s);
    return s;
}

// A null result from makeView is not remembered, so the next call tries again; onSetup runs only
// for a view that was made.
std::shared_ptr<View> FormSection::headerView() {
    if (!headerView_ && header && header->makeView) {
        headerView_ = header->makeView();
        if (headerView_ && header->onSetup) header->onSetup(*headerView_, *this);
    }
    return headerView_;
}

std::shared_ptr<View> FormSection::footerView() {
    if (!footerView_ && footer && footer->makeView) {
        footerView_ = footer->makeView();
        if (footerView_ && footer->onSetup) footer->onSetup(*footerView_, *this);
    }
    return footerView_;
}

FormSection& FormSection::append(FormRowPtr row) {
    return insert(std::move(row), rows_.size());
}

// A null row is ignored, and a row held by another section is refused with a log entry; remove it
// there first, which clears its link. An index past the end is clamped: 10 in a section of three
// rows appends.
FormSection& FormSection::insert(FormRowPtr row, std::size_t index) {
    if (!row) return *this;
    if (auto old = row->section(); old && old.get() != this) {
        VLOG_ERROR("form row '{}' is already in another section", row->tag());
        return *this;
    }
    // Must come before the insertion, which moves the pointer out of `row`.
    row->section_ = weak_from_this();
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(index, rows_.size())), std::move(row));
    changed();
    return *this;
}

void FormSection::remove(std::size_t index) {
    if (index >= rows_.size()) return;
    // Unlinked before the erase, which may drop the last reference to the row.
    rows_[index]->section_.reset();
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
}

// An empty tag matches nothing, so untagged rows cannot be found by "".
FormRowPtr FormSection::rowByTag(const std::string& tag) const {
    for (const auto& r : rows_)
        if (!tag.empty() && r->tag() == tag) return r;
    return nullptr;
}

// Uses the same test as the check mark: any value but null and false counts, even 0 or "".
FormRowPtr FormSection::selectedRow() const {
    for (const auto& r : rows_)
        if (r->kind() == FormRowKind::Check && r->hasValue() && r->value() != nlohmann::json(false)) return r;
    return nullptr;
}

std::optional<std::int64_t> FormSection::index() const {
    auto f = form();
    if (!f) return std::nullopt;
    const auto& all = f->sections();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == this) return static_cast<std::int64_t>(i);
    return std::nullopt;
}

void FormSection::changed() {
    if (auto f = form()) f->changed();
}

// --- form ------------------------------------------------------------------------------------

Form& Form::append(FormSectionPtr section) {
    return insert(std::move(section), sections_.size());
}

// Follows the same rules as FormSection::insert: null is ignored, a section of another form is
// refused, the index is clamped. The back link needs a form owned by a shared pointer, as make()
// gives.
Form& Form::insert(FormSectionPtr section, std::size_t index) {
    if (!section) return *this;
    if (auto old = section->form(); old && old.get() != this) {
        VLOG_ERROR("form section '{}' is already in another form", section->tag());
        return *this;
    }
    section->form_ = weak_from_this();
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(std::min(index, sections_.size())),
                     std::move(section));
    changed();
    return *this;
}

void Form::remove(std::size_t index) {
    if (index >= sections_.size()) return;
    sections_[index]->form_.reset();
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
}

FormSectionPtr Form::sectionByTag(const std::string& tag) const {
    for (const auto& s : sections_)
        if (!tag.empty() && s->tag() == tag) return s;
    return nullptr;
}

FormRowPtr Form::rowByTag(const std::string& tag) const {
    for (const auto& s : sections_)
        if (auto r = s->rowByTag(tag)) return r;
    return nullptr;
}

// A snapshot in display order; later changes to the form do not alter it.
std::vector<FormRowPtr> Form::allRows() const {
    std::vector<FormRowPtr> out;
    for (const auto& s : sections_) out.insert(out.end(), s->rows().begin(), s->rows().end());
    return out;
}

nlohmann::json Form::values() const {
    auto out = nlohmann::json::object();
    // Two rows tagged "a" holding 1 and 2 give {"a": 1}.
    for (const auto& r : allRows())
        if (!r->tag().empty() && !out.contains(r->tag())) out[r->tag()] = r->value();
    return out;
}

// Rows change one at a time in key order, which JSON objects keep sorted, so the handler for "a"
// still sees the old value of "b". Each row is looked up just before it is set, so tags changed by
// an earlier handler count. The form is kept alive in case a handler releases it.
void Form::setValues(const nlohmann::json& values) {
    if (!values.is_object()) return;
    auto keep = shared_from_this();
    for (const auto& [tag, value] : values.items())
        if (auto r = rowByTag(tag)) r->setValue(value);
}

// Reports changes of structure only; a new value refreshes just its own cell. Without a screen
// there is nobody to tell.
void Form::changed() {
    if (auto screen = controller()) screen->formDidChange();
}

}  // namespace ui

/*
 * Runs two editors with one text field each: one for a person's remark name, one for a custom
 * relation. Each builds its row and finish button in viewDidLoad, then corrects the text and
 * switches the button on every edit. Finishing checks the text once more, hands it to myClosure_
 * and pops the screen, after a successful request where one is made. The remark editor can skip
 * the request and only return the text. Its nickName has to be set before the view loads, while
 * fid and needRequest are read when the member finishes.
 */
#include "ViewControllers/Family/ModifyRemarkNameViewController.h"

#include "Reusable/API.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Family/RelationshipRows.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/User/BarTextButton.h"
#include "foundation/NotificationCenter.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"

namespace {

constexpr const char* kUserChange = "userChange";

std::string failureMessage(const APIError& failure) {
    return memberMessage(failure, relationship::kNetworkFailureText);
}

// One white row holding the field, under a 15-point gap, as both editors show it.
std::shared_ptr<ui::TextField> addFieldRow(BaseStaticTableViewController& screen, StaticRows& rows,
                                           const std::string& id, const std::string& placeholder) {
    auto row = rows.addRow(48);
    row->setBackgroundColor(ui::Color::white());
    auto field = ui::make<ui::TextField>(ui::Rect{15, 0, screenWidth() - 30, 48});
    field->setAccessibilityIdentifier(id);
    field->setFont(gfx::Font::systemFont(15));
    field->setPlaceholder(placeholder);
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    row->contentView()->addSubview(field);
    // The section argument is ignored, so every section would get the same gap.
    rows.headerHeight = [](std::int64_t) -> std::optional<double> { return 15; };
    auto table = screen.tableView();
    insetBelowBars(screen, *table);
    return field;
}

// Call it after addFieldRow, so that the reload finds the row and the gap above it in place.
void showTable(BaseStaticTableViewController& screen, const std::shared_ptr<StaticRows>& rows) {
    auto table = screen.tableView();
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->reloadData();
}

// Does nothing when the screen is not inside a navigation controller.
void popScreen(ui::ViewController& screen) {
    if (auto nav = screen.navigationController()) nav->popViewController(true);
}

}  // namespace

// --- remark name ---------------------------------------------------------------------------

void ModifyRemarkNameViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("备注名");
    auto field = addFieldRow(*this, *rows_, "remarkName.field", "备注名");
    field_ = field;
    // shared_from_this needs a shared_ptr that already owns the screen, so the view must not be
    // loaded from a constructor. The cast is needed because the base class hands back a pointer to
    // its own type.
    field->setDelegate(std::static_pointer_cast<ModifyRemarkNameViewController>(shared_from_this()));
    field->addTarget(this, &ModifyRemarkNameViewController::textFieldDidChanged,
                     ui::ControlEvent::EditingChanged);
    auto finish = makeBarTextButton("完成", "remarkName.finish");
    finish->addTarget(this, &ModifyRemarkNameViewController::finishTapped, ui::ControlEvent::TouchUpInside);
    finish_ = finish;
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(finish));
    showTable(*this, rows_);
    field->becomeFirstResponder();
    if (nickName) field->setText(*nickName);
    // Sets the button for the starting text: enabled with a prefilled name, disabled when the
    // field opens blank.
    updateFinishButton();
}

// Returns true to let an edit through. It judges the active keyboard, not the characters: a
// missing input mode or language is refused just like the emoji keyboard. Deletions arrive as an
// empty replacement and pass first, so text can be removed from any keyboard.
bool ModifyRemarkNameViewController::textFieldShouldChangeCharacters(ui::TextField& field, gfx::Range,
                                                                     const std::string& replacement) {
    if (!field.isFirstResponder()) return true;
    if (replacement.empty()) return true;
    auto mode = field.textInputMode();
    if (!mode || !mode->primaryLanguage || *mode->primaryLanguage == "emoji") {
        flashText("不支持输入Emoji表情符号", 0.3);
        return false;
    }
    return true;
}

void ModifyRemarkNameViewController::textFieldDidChanged(ui::TextField& field) {
    // Marked text is an input method's unconfirmed composition, such as half-typed pinyin.
    // Rewriting it would break the composition, so the cleaning and the button wait until it is
    // committed.
    if (field.markedTextRange()) return;
    const std::string text = field.text();
    const std::string cleaned = relationship::cleanedRemarkName(text);
    // Written back only when cleaning changed something, so ordinary typing leaves the field
    // alone.
    if (cleaned != text) field.setText(cleaned);
    updateFinishButton();
}

void ModifyRemarkNameViewController::updateFinishButton() {
    auto field = remarkNameTextField();
    if (auto finish = finishButton()) finish->setEnabled(field && !relationship::isBlank(field->text()));
}

// Checks the text again on finishing, since the button only rules out blank text; a missing field
// counts as empty. A refusal flashes its reason and leaves the screen open.
void ModifyRemarkNameViewController::finishedButtaonAction() {
    auto field = remarkNameTextField();
    const std::string text = field ? field->text() : std::string();
    if (auto refusal = relationship::remarkNameRefusal(text)) {
        flashText(*refusal, 0.25);
        return;
    }
    if (!needRequest) {
        // Holds the screen alive until the pop, even if the closure drops the last other reference
        // to it.
        auto self = sharedFrom(this);
        if (myClosure_) myClosure_(text);
        popScreen(*this);
        return;
    }
    // The server cannot tell whose remark name this is without the member's id.
    if (!fid || fid->empty()) return;
    // The text is captured by value, so the closure receives exactly the name that was sent, even
    // if the field is edited while the request runs. The screen is held weakly: once it is gone, a
    // success neither calls the closure nor posts the notification. On failure the alert appears
    // and the screen stays with its text, ready for another try.
    API::Center::Friend::setNickName({{"fid", *fid}, {"nick", text}})
        ->withHUD(std::nullopt)
        ->perform(
            [weak = fnd::weakFrom(this), text](const ApiResult&) {
                auto self = weak.lock();
                if (!self) return;
                if (self->myClosure_) self->myClosure_(text);
                fnd::NotificationCenter::defaultCenter().post(kUserChange);
                if (auto f = self->remarkNameTextField()) f->forceResignFirstResponder();
                popScreen(*self);
            },
            [](const APIError& failure) { ToolUntil::showAlert(std::string(), failureMessage(failure)); });
}

// --- custom relation -----------------------------------------------------------------------

void AddRelationViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("添加关系");
    auto field = addFieldRow(*this, *rows_, "addRelation.field", "关系名");
    field_ = field;
    // No delegate is set here, so this target is what limits the text while the member types.
    field->addTarget(this, &AddRelationViewController::textFieldDidChanged, ui::ControlEvent::EditingChanged);
    auto finish = makeBarTextButton("完成", "addRelation.finish");
    finish->addTarget(this, &AddRelationViewController::finishTapped, ui::ControlEvent::TouchUpInside);
    finish_ = finish;
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(finish));
    showTable(*this, rows_);
    field->becomeFirstResponder();
    updateFinishButton();
}

void AddRelationViewController::textFieldDidChanged(ui::TextField& field) {
    // As in the remark editor, an unfinished composition is not cut, and the button keeps its
    // state until the text is committed.
    if (field.markedTextRange()) return;
    const std::string text = field.text();
    const std::string cut = relationship::cutRelationName(text);
    if (cut != text) field.setText(cut);
    updateFinishButton();
}

void AddRelationViewController::updateFinishButton() {
    auto field = relationNameTextField();
    if (auto finish = finishButton()) finish->setEnabled(field && !relationship::isBlank(field->text()));
}

// Unlike the remark editor, this one shows a refusal as an alert and has no path without the
// server: the closure runs and the screen pops only after the relation was added.
void AddRelationViewController::finishButtonAction() {
    auto field = relationNameTextField();
    const std::string text = field ? field->text() : std::string();
    if (auto refusal = relationship::relationNameRefusal(text)) {
        ToolUntil::showAlert(std::string(), *refusal);
        return;
    }
    API::Center::Friend::addRelation({{"rel_name", text}})
        ->withHUD(std::nullopt)
        ->perform(
            [weak = fnd::weakFrom(this)](const ApiResult&) {
                auto self = weak.lock();
                if (!self) return;
                auto field = self->relationNameTextField();
                if (self->myClosure_) self->myClosure_(field ? field->text() : std::string());
                popScreen(*self);
            },
            [](const APIError& failure) { ToolUntil::showAlert(std::string(), failureMessage(failure)); });
}

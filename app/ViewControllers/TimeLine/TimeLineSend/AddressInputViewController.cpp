/*
 * Lays out one static row with a text field and keeps the bar button enabled while that field
 * holds more than white space. Each edit runs the same check that closes the set-up, and a tap on
 * the button repeats it before the name goes out. The delegate is told first, then the keyboard is
 * dropped and the stack unwinds.
 */
#include "ViewControllers/TimeLine/TimeLineSend/AddressInputViewController.h"

#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "ViewControllers/User/BarTextButton.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"

namespace {

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

void AddressInputViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("手动输入");
    auto row = rows_->addRow(44);
    row->setBackgroundColor(ui::Color::white());
    auto field = ui::make<ui::TextField>(ui::Rect{15, 0, screenWidth() - 30, 44});
    field->setPlaceholder("请输入地址");
    field->setFont(gfx::Font::systemFont(15));
    field->setAccessibilityIdentifier("addrInput.field");
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    field->addTarget(this, &AddressInputViewController::textFieldDidChanged,
                     ui::ControlEvent::EditingChanged);
    row->contentView()->addSubview(field);
    addTextField = field;
    doneItem_ =
        setRightBarTextButton(*this, "完成", "addrInput.done", &AddressInputViewController::doneDidTap);
    rows_->headerHeight = [](std::int64_t) -> std::optional<double> { return 15; };
    showRows(rows_, *this, *tableView());
    field->becomeFirstResponder();
    // Run once by hand, after both weak references are filled, so that the button starts out
    // matching the field's text.
    textFieldDidChanged();
}

void AddressInputViewController::textFieldDidChanged() {
    auto field = addTextField.lock();
    if (auto done = doneItem()) done->setEnabled(field && !isBlank(field->text()));
}

void AddressInputViewController::doneDidTap() {
    // Popping can drop the stack's hold on this page, so it keeps itself alive until the method
    // ends.
    auto keep = shared_from_this();
    auto field = addTextField.lock();
    const std::string text = field ? field->text() : std::string();
    if (isBlank(text)) {
        ToolUntil::showAlertIn(std::string("提示"), std::string("请输入地址"), shared_from_this());
        return;
    }
    if (auto delegate = addrDelegate.lock()) delegate->addressSelect(text, 0, 0);
    if (field) field->resignFirstResponder();
    if (auto nav = navigationController()) nav->popToRootViewController(true);
}

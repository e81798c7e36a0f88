/*
 * Builds a one-row form and sends its text as advice to the server. The text view drives the send
 * button: each change reported to the delegate re-evaluates whether the text is blank. A tap goes
 * through sendTapped to sendDidTap, and both answers hold the screen weakly, so one that arrives
 * after the screen is gone does nothing.
 */
#include "ViewControllers/User/FeedbackViewController.h"

#include "Reusable/API.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "ViewControllers/User/BarTextButton.h"
#include "ViewControllers/User/ProfileRules.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"

void FeedbackViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("意见反馈");
    const double width = screenWidth();
    auto row = rows_->addRow(180);
    row->setBackgroundColor(ui::Color::white());
    auto text = ui::make<ui::PlaceholderTextView>(ui::Rect{10, 5, width - 20, 170});
    text->setAccessibilityIdentifier("feedback.text");
    text->setFont(gfx::Font::systemFont(15));
    text->setPlaceholder("请输入您的意见和建议");
    text->setPlaceholderColor(ui::Color::fromHex(colorC6C6C6));
    row->contentView()->addSubview(text);
    feedTextView_ = text;

    sendButton_ = setRightBarTextButton(*this, "发送", "feedback.send", &FeedbackViewController::sendTapped);

    rows_->headerHeight = [](std::int64_t) -> std::optional<double> { return 15; };
    showRows(rows_, *this, *tableView());

    // The delegate is set last, so nothing before it reaches textViewDidChange; the direct
    // updateSendItem call is what gives the button its first state, off for an empty text.
    text->becomeFirstResponder();
    updateSendItem();
    text->setDelegate(std::static_pointer_cast<FeedbackViewController>(shared_from_this()));
}

void FeedbackViewController::textViewDidChange(ui::TextView&) {
    updateSendItem();
}

void FeedbackViewController::updateSendItem() {
    auto text = feedTextView();
    if (auto send = sendButton()) send->setEnabled(text && !profile::isBlank(text->text()));
}

void FeedbackViewController::sendDidTap() {
    auto view = feedTextView();
    const std::string text = view ? view->text() : std::string();
    // Checked again although the button is off for blank text, because sendDidTap is public and
    // can be called without the button.
    if (profile::isBlank(text)) {
        ToolUntil::showAlert(std::string("提示"), std::string("请输入您要反馈的内容"));
        return;
    }
    API::Center::Report::addAdvice({{"contents", text}})
        ->withHUD(std::string())
        ->perform(
            [weak = fnd::weakFrom(this)](const ApiResult&) {
                auto self = weak.lock();
                if (!self) return;
                // The message goes on the window, not on this screen's view, so it stays visible
                // while the screen is popped.
                if (auto nav = self->navigationController()) nav->popViewController(true);
                if (auto window = ui::Application::shared().keyWindow())
                    ui::Hud::flash(window, "提交成功", 0.25);
            },
            [weak = fnd::weakFrom(this)](const APIError& failure) {
                if (!weak.lock()) return;
                ToolUntil::showAlert(std::string("错误"), memberMessage(failure));
            });
}

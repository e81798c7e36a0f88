#include "services/MessageComposeViewController.h"

#include <algorithm>

#include "log/Log.h"
#include "ui/BarButtonItem.h"
#include "ui/Make.h"
#include "ui/Screen.h"

namespace services {
namespace {

// The phone's composer: the recipients on a row under the bar, and at the bottom the drafted
// text in a rounded field with the send button beside it, over an empty conversation.
constexpr double kTop = 64;
constexpr double kRowHeight = 44;
constexpr double kMargin = 15;
constexpr double kBarPadding = 7;
constexpr double kFieldInset = 10;
constexpr double kSendWidth = 52;
constexpr double kMinFieldHeight = 34;

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

}  // namespace

// --- screen ----------------------------------------------------------------------------

void MessageComposeScreen::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    recipientsTitle_ = ui::make<ui::Label>();
    recipientsTitle_->setText("收件人:");
    recipientsTitle_->setFont(gfx::Font::systemFont(15));
    recipientsTitle_->setTextColor(ui::Color::gray());
    recipients_ = ui::make<ui::Label>();
    recipients_->setFont(gfx::Font::systemFont(15));
    recipients_->setTextColor(ui::Color::fromHex("007AFF"));
    recipients_->setAccessibilityIdentifier("smsComposer.recipients");
    recipientsLine_ = ui::make<ui::View>();
    recipientsLine_->setBackgroundColor(ui::Color::fromHex("C8C7CC"));
    bar_ = ui::make<ui::View>();
    bar_->setBackgroundColor(ui::Color::fromHex("F7F7F7"));
    barLine_ = ui::make<ui::View>();
    barLine_->setBackgroundColor(ui::Color::fromHex("C8C7CC"));
    field_ = ui::make<ui::View>();
    field_->setBackgroundColor(ui::Color::white());
    field_->layer().borderColor = ui::Color::fromHex("C8C7CC");
    field_->layer().borderWidth = 1;
    field_->layer().cornerRadius = kMinFieldHeight / 2;
    body_ = ui::make<ui::Label>();
    body_->setFont(gfx::Font::systemFont(16));
    body_->setNumberOfLines(0);
    body_->setAccessibilityIdentifier("smsComposer.body");
    send_ = ui::Button::make(ui::ButtonType::System);
    send_->setTitle("发送");
    send_->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
    send_->setAccessibilityIdentifier("smsComposer.send");
    send_->addAction(
        [weak = weakFrom(this)](ui::Control&) {
            auto screen = weak.lock();
            if (!screen) return;
            if (auto composer =
                    std::dynamic_pointer_cast<MessageComposeViewController>(screen->navigationController()))
                composer->send();
        },
        ui::ControlEvent::TouchUpInside);
    root->addSubview(recipientsTitle_);
    root->addSubview(recipients_);
    root->addSubview(recipientsLine_);
    root->addSubview(bar_);
    bar_->addSubview(barLine_);
    bar_->addSubview(field_);
    field_->addSubview(body_);
    bar_->addSubview(send_);
    layout();
}

void MessageComposeScreen::show(const SmsMessage& message) {
    loadViewIfNeeded();
    recipients_->setText(joined(message.recipients));
    body_->setText(message.body);
    layout();
}

void MessageComposeScreen::layout() {
    const double width = view()->bounds().width();
    const double height = view()->bounds().height();
    recipientsTitle_->setFrame(ui::Rect(kMargin, kTop, 60, kRowHeight));
    recipients_->setFrame(ui::Rect(kMargin + 60, kTop, std::max(0.0, width - 2 * kMargin - 60), kRowHeight));
    recipientsLine_->setFrame(
        ui::Rect(kMargin, kTop + kRowHeight - 0.5, std::max(0.0, width - kMargin), 0.5));

    // The drafted text grows its field up to half the screen; the rest of it is cut.
    const double fieldWidth = std::max(0.0, width - kMargin - kBarPadding - kSendWidth);
    const double textWidth = std::max(0.0, fieldWidth - 2 * kFieldInset);
    const double textHeight = body_->sizeThatFits(ui::Size(textWidth, 0)).height;
    const double maxField = std::max(kMinFieldHeight, (height - kTop - kRowHeight) / 2);
    const double fieldHeight = std::clamp(textHeight + 2 * kBarPadding, kMinFieldHeight, maxField);
    const double barHeight = fieldHeight + 2 * kBarPadding;
    bar_->setFrame(ui::Rect(0, height - barHeight, width, barHeight));
    barLine_->setFrame(ui::Rect(0, 0, width, 0.5));
    field_->setFrame(ui::Rect(kMargin - kBarPadding, kBarPadding, fieldWidth, fieldHeight));
    body_->setFrame(
        ui::Rect(kFieldInset, kBarPadding, textWidth, std::max(0.0, fieldHeight - 2 * kBarPadding)));
    send_->setFrame(
        ui::Rect(width - kSendWidth, barHeight - kBarPadding - kMinFieldHeight, kSendWidth, kMinFieldHeight));
}

// --- composer --------------------------------------------------------------------------

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::create() {
    std::shared_ptr<MessageComposeViewController> composer(new MessageComposeViewController());
    auto screen = std::make_shared<MessageComposeScreen>();
    screen->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
        "取消", ui::BarButtonItemStyle::Done,
        [weak = std::weak_ptr<MessageComposeViewController>(composer)](ui::BarButtonItem&) {
            if (auto c = weak.lock()) c->cancel();
        }));
    composer->setViewControllers({screen}, false);
    return composer;
}

bool MessageComposeViewController::canSendText() {
    return SmsComposer::shared()->canSendText();
}

void MessageComposeViewController::setBody(std::string body) {
    message_.body = std::move(body);
    if (auto screen = composeScreen(); screen && screen->isViewLoaded()) screen->show(message_);
}

void MessageComposeViewController::setRecipients(std::vector<std::string> recipients) {
    message_.recipients = std::move(recipients);
    if (auto screen = composeScreen(); screen && screen->isViewLoaded()) screen->show(message_);
}

std::shared_ptr<MessageComposeScreen> MessageComposeViewController::composeScreen() const {
    return viewControllers().empty()
               ? nullptr
               : std::dynamic_pointer_cast<MessageComposeScreen>(viewControllers().front());
}

void MessageComposeViewController::viewWillAppear(bool animated) {
    ui::NavigationController::viewWillAppear(animated);
    if (auto screen = composeScreen()) screen->show(message_);
    if (opened_) return;
    opened_ = true;
    auto composition = std::make_shared<int>(0);
    composition_ = composition;
    SmsComposer::shared()->compose(
        message_,
        [weak = weakFrom(this), composition = std::weak_ptr<int>(composition)](MessageComposeResult result) {
            auto composer = weak.lock();
            if (!composer || composition.expired() || composer->composition_ != composition.lock()) return;
            composer->finished(result);
        });
}

void MessageComposeViewController::send() {
    if (closed_ || !opened_) return;
    SmsComposer::shared()->send();
}

void MessageComposeViewController::cancel() {
    if (closed_ || !opened_) return;
    SmsComposer::shared()->cancel();
}

void MessageComposeViewController::finished(MessageComposeResult result) {
    if (closed_) return;
    closed_ = true;
    auto self = sharedFrom(this);
    if (auto delegate = messageComposeDelegate.lock()) {
        delegate->messageComposeViewController(*this, result);
    } else {
        VLOG_INFO("sms composer: no delegate for the outcome {}", static_cast<int>(result));
    }
}

void MessageComposeViewController::viewDidDisappear(bool animated) {
    ui::NavigationController::viewDidDisappear(animated);
    if (closed_ || !opened_ || presentingViewController()) return;
    // Dismissed by its presenter before any outcome: the composition ends, unheard.
    closed_ = true;
    composition_.reset();
    auto backend = SmsComposer::shared();
    if (backend->isComposing()) backend->cancel();
}

}  // namespace services

#include "services/MessageComposeViewController.h"

#include <algorithm>

#include "log/Log.h"
#include "ui/BarButtonItem.h"
#include "ui/Make.h"
#include "ui/Screen.h"

namespace services {
namespace {

constexpr double kTop = 64;
constexpr double kRowHeight = 44;
constexpr double kMargin = 15;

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
    recipients_->setAccessibilityIdentifier("smsComposer.recipients");
    body_ = ui::make<ui::Label>();
    body_->setFont(gfx::Font::systemFont(16));
    body_->setNumberOfLines(0);
    body_->setAccessibilityIdentifier("smsComposer.body");
    send_ = ui::Button::make(ui::ButtonType::System);
    send_->setTitle("发送");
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
    root->addSubview(body_);
    root->addSubview(send_);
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
    const double bodyWidth = std::max(0.0, width - 2 * kMargin);
    const double bodyHeight = std::min(body_->sizeThatFits(ui::Size(bodyWidth, 0)).height,
                                       std::max(0.0, height - kTop - 2 * kRowHeight - 2 * kMargin));
    body_->setFrame(ui::Rect(kMargin, kTop + kRowHeight + kMargin, bodyWidth, bodyHeight));
    send_->setFrame(ui::Rect(width - kMargin - 60, height - kRowHeight, 60, kRowHeight));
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

// The text-message composer screen: a navigation stack whose one screen shows the
// recipients on a row under the bar and the drafted body in the compose bar at the
// bottom, with its send button, and a "取消" bar button a person or a script taps. Presented, it opens a
// composition with SmsComposer::shared(); the composition's outcome reaches its delegate, which dismisses it.
// A composer dismissed before any outcome closes its composition without telling the delegate, as the
// platform's does. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/SmsComposer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace services {

class MessageComposeViewController;

class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewController(MessageComposeViewController& controller,
                                              MessageComposeResult result) = 0;
};

// The one screen of the composer; callers retitle it and replace its bar buttons.
class MessageComposeScreen : public ui::ViewController {
public:
    std::string className() const override { return "MessageComposeScreen"; }
    void viewDidLoad() override;
    void show(const SmsMessage& message);

    const std::shared_ptr<ui::Label>& recipientsLabel() const { return recipients_; }
    const std::shared_ptr<ui::Label>& bodyLabel() const { return body_; }
    const std::shared_ptr<ui::Button>& sendButton() const { return send_; }

private:
    void layout();
    std::shared_ptr<ui::Label> recipientsTitle_;
    std::shared_ptr<ui::Label> recipients_;
    std::shared_ptr<ui::View> recipientsLine_;
    // The compose bar at the bottom: the drafted text in its rounded field, the send button.
    std::shared_ptr<ui::View> bar_;
    std::shared_ptr<ui::View> barLine_;
    std::shared_ptr<ui::View> field_;
    std::shared_ptr<ui::Label> body_;
    std::shared_ptr<ui::Button> send_;
};

class MessageComposeViewController : public ui::NavigationController {
public:
    static std::shared_ptr<MessageComposeViewController> create();
    std::string className() const override { return "MessageComposeViewController"; }

    // Whether the installed composer can send texts at all.
    static bool canSendText();

    const std::string& body() const { return message_.body; }
    void setBody(std::string body);
    const std::vector<std::string>& recipients() const { return message_.recipients; }
    void setRecipients(std::vector<std::string> recipients);

    std::weak_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate;

    std::shared_ptr<MessageComposeScreen> composeScreen() const;

    // What the screen's buttons do: the composition's outcome reaches the delegate.
    void send();
    void cancel();

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    MessageComposeViewController() = default;
    void finished(MessageComposeResult result);

    SmsMessage message_;
    bool opened_ = false;
    // Set once the composition is over: by its outcome, or by a dismissal before one.
    bool closed_ = false;
    // The composition this composer opened; a later composer's replaces it in the backend.
    std::shared_ptr<int> composition_;
};

}  // namespace services

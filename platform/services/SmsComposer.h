// The text-message composer: whether this device can send texts, and one
// composition at a time (body, recipients) whose result (cancelled, sent,
// failed) reaches its completion on the main thread. shared() is the
// installed backend; services::MessageComposeViewController is the screen
// over it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services {

// Raw values are the platform's.
enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

struct SmsMessage {
    std::string body;
    std::vector<std::string> recipients;
    friend bool operator==(const SmsMessage&, const SmsMessage&) = default;
};

class SmsComposer {
public:
    using Completion = std::function<void(MessageComposeResult)>;
    virtual ~SmsComposer() = default;

    static std::shared_ptr<SmsComposer> shared();
    static void install(std::shared_ptr<SmsComposer> backend);

    virtual bool canSendText() const = 0;
    // Shows the composer; a composition still open is cancelled first.
    virtual void compose(const SmsMessage& message, Completion completion) = 0;
    // Closes the open composition as cancelled (the composer's cancel button).
    virtual void cancel() = 0;
    // Sends the open composition (the composer's send button); its completion gets the outcome.
    virtual void send() = 0;
    virtual bool isComposing() const = 0;
};

// Real run: nothing sends texts here; a send is reported as sent. Logs the
// recipient count only, never a number or the body.
class LoggingSmsComposer final : public SmsComposer {
public:
    explicit LoggingSmsComposer(bool canSend) : canSend_(canSend) {}
    bool canSendText() const override { return canSend_; }
    void compose(const SmsMessage& message, Completion completion) override;
    void cancel() override;
    void send() override;
    bool isComposing() const override { return static_cast<bool>(pending_); }

private:
    bool canSend_;
    Completion pending_;
    std::size_t recipientCount_ = 0;
};

// Tests: records what was composed; the test finishes the composition.
class ScriptedSmsComposer final : public SmsComposer {
public:
    static std::shared_ptr<ScriptedSmsComposer> installed();

    void setCanSendText(bool canSend) { canSend_ = canSend; }
    bool canSendText() const override { return canSend_; }
    void compose(const SmsMessage& message, Completion completion) override;
    void cancel() override { finish(MessageComposeResult::Cancelled); }
    // Ends the open composition with the send result (sent unless the test says otherwise).
    void send() override { finish(sendResult_); }
    bool isComposing() const override { return static_cast<bool>(pending_); }

    void setSendResult(MessageComposeResult result) { sendResult_ = result; }
    // Ends the open composition with `result`; false when none is open.
    bool finish(MessageComposeResult result);
    const std::vector<SmsMessage>& composed() const { return composed_; }

private:
    bool canSend_ = true;
    MessageComposeResult sendResult_ = MessageComposeResult::Sent;
    Completion pending_;
    std::vector<SmsMessage> composed_;
};

}  // namespace services

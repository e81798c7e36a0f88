/*
 * Offers a logging and a scripted text-message composer, each holding at most one open composition
 * in the form of its pending completion. Opening a new one first ends the old one as cancelled.
 * The logging composer reports results later on the main queue, whereas the scripted one calls the
 * completion directly from finish().
 */
#include "services/SmsComposer.h"

#include <utility>

#include "foundation/Dispatch.h"
#include "log/Log.h"
#include "services/detail/BackendSlot.h"

namespace services {
namespace {
detail::BackendSlot<SmsComposer>& slot() {
    static auto* s = new detail::BackendSlot<SmsComposer>(
        "services.SmsComposer",
        []() -> std::shared_ptr<SmsComposer> { return std::make_shared<LoggingSmsComposer>(false); },
        []() -> std::shared_ptr<SmsComposer> { return std::make_shared<ScriptedSmsComposer>(); });
    return *s;
}

void finishLater(SmsComposer::Completion completion, MessageComposeResult result) {
    if (!completion) return;
    dispatch::main().async([completion = std::move(completion), result] { completion(result); });
}
}  // namespace

std::shared_ptr<SmsComposer> SmsComposer::shared() {
    return slot().get();
}
void SmsComposer::install(std::shared_ptr<SmsComposer> backend) {
    slot().install(std::move(backend));
}

void LoggingSmsComposer::compose(const SmsMessage& message, Completion completion) {
    // Runs even when sending is not possible, so the earlier composition's Cancelled is queued
    // ahead of this one's Failed.
    cancel();
    VLOG_INFO("sms: composer opened for {} recipient(s)", message.recipients.size());
    if (!canSend_) {
        finishLater(std::move(completion), MessageComposeResult::Failed);
        return;
    }
    // A null completion leaves nothing pending, so a following send() or cancel() does nothing.
    pending_ = std::move(completion);
    recipientCount_ = message.recipients.size();
}

void LoggingSmsComposer::cancel() {
    if (!pending_) return;
    VLOG_INFO("sms: composition cancelled");
    // The exchange leaves pending_ definitely empty, which a plain move of a std::function does
    // not promise; a second cancel() or send() then cannot report twice.
    finishLater(std::exchange(pending_, nullptr), MessageComposeResult::Cancelled);
}

void LoggingSmsComposer::send() {
    if (!pending_) return;
    VLOG_INFO("sms: text to {} recipient(s) reported as sent (nothing leaves this machine)", recipientCount_);
    finishLater(std::exchange(pending_, nullptr), MessageComposeResult::Sent);
}

std::shared_ptr<ScriptedSmsComposer> ScriptedSmsComposer::installed() {
    return std::dynamic_pointer_cast<ScriptedSmsComposer>(SmsComposer::shared());
}

void ScriptedSmsComposer::compose(const SmsMessage& message, Completion completion) {
    finish(MessageComposeResult::Cancelled);
    composed_.push_back(message);
    pending_ = std::move(completion);
}

bool ScriptedSmsComposer::finish(MessageComposeResult result) {
    if (!pending_) return false;
    // Cleared before the call, so a completion that opens a new composition does not have its
    // pending state wiped afterwards.
    auto completion = std::exchange(pending_, nullptr);
    completion(result);
    return true;
}

}  // namespace services

/*
 * Routes remote-control events to one weakly held receiver on the main thread. Sending only
 * queues; whether events are being received, and by whom, is decided when the queued task runs.
 * The mutex guards the flag, the receiver and the delivered list.
 */
#include "media/RemoteControl.h"

#include "foundation/Dispatch.h"
#include "foundation/Testing.h"
#include "log/Log.h"

namespace media {

RemoteControlCenter& RemoteControlCenter::shared() {
    static RemoteControlCenter* center = [] {
        auto* created = new RemoteControlCenter();
        fnd::registerTestingReset("media.RemoteControlCenter", [created] { created->resetForTesting(); });
        return created;
    }();
    return *center;
}

void RemoteControlCenter::beginReceivingRemoteControlEvents() {
    std::lock_guard lock(mutex_);
    receiving_ = true;
}

void RemoteControlCenter::endReceivingRemoteControlEvents() {
    std::lock_guard lock(mutex_);
    receiving_ = false;
}

bool RemoteControlCenter::isReceiving() const {
    std::lock_guard lock(mutex_);
    return receiving_;
}

void RemoteControlCenter::setReceiver(std::weak_ptr<RemoteControlReceiver> receiver) {
    std::lock_guard lock(mutex_);
    receiver_ = std::move(receiver);
}

void RemoteControlCenter::send(RemoteControlEvent event) {
    dispatch::main().async([this, event] { deliver(event); });
}

void RemoteControlCenter::deliver(const RemoteControlEvent& event) {
    // Keeps the receiver alive through the call below, which runs after the lock is released: a
    // receiver that calls back into this class would otherwise deadlock on the mutex.
    std::shared_ptr<RemoteControlReceiver> receiver;
    {
        std::lock_guard lock(mutex_);
        // An event sent while receiving, but run after receiving has ended, is dropped here and
        // not recorded.
        if (!receiving_) return;
        receiver = receiver_.lock();
        if (!receiver) return;
        delivered_.push_back(event);
    }
    VLOG_DEBUG("remote control event {}", static_cast<int>(event.subtype));
    receiver->remoteControlReceivedWithEvent(event);
}

std::vector<RemoteControlEvent> RemoteControlCenter::deliveredForTesting() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

void RemoteControlCenter::resetForTesting() {
    std::lock_guard lock(mutex_);
    receiving_ = false;
    receiver_.reset();
    delivered_.clear();
}

}  // namespace media

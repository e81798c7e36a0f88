// Remote-control events (lock screen, headset, media keys) and where they go:
// while the application receives them, each event is handed to the installed
// receiver on the main thread; otherwise it is dropped. Real runs feed it
// from the desktop window's media keys; tests send events themselves.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace media {

// Raw values are the platform's.
enum class EventType { Touches = 0, Motion = 1, RemoteControl = 2 };
enum class EventSubtype {
    None = 0,
    RemoteControlPlay = 100,
    RemoteControlPause = 101,
    RemoteControlStop = 102,
    RemoteControlTogglePlayPause = 103,
    RemoteControlNextTrack = 104,
    RemoteControlPreviousTrack = 105,
    RemoteControlBeginSeekingBackward = 106,
    RemoteControlEndSeekingBackward = 107,
    RemoteControlBeginSeekingForward = 108,
    RemoteControlEndSeekingForward = 109,
};

struct RemoteControlEvent {
    EventType type = EventType::RemoteControl;
    EventSubtype subtype = EventSubtype::None;
};

// Implemented by whoever handles the events (the application's responder).
class RemoteControlReceiver {
public:
    virtual ~RemoteControlReceiver() = default;
    virtual void remoteControlReceivedWithEvent(const RemoteControlEvent& /*event*/) {}
};

class RemoteControlCenter {
public:
    static RemoteControlCenter& shared();

    void beginReceivingRemoteControlEvents();
    void endReceivingRemoteControlEvents();
    bool isReceiving() const;

    void setReceiver(std::weak_ptr<RemoteControlReceiver> receiver);

    // Hands the event to the receiver through the main queue (any thread).
    void send(RemoteControlEvent event);
    void sendForTesting(EventSubtype subtype) { send({EventType::RemoteControl, subtype}); }

    // Events that reached the receiver, in order.
    std::vector<RemoteControlEvent> deliveredForTesting() const;
    void resetForTesting();

private:
    RemoteControlCenter() = default;
    void deliver(const RemoteControlEvent& event);

    mutable std::mutex mutex_;
    bool receiving_ = false;
    std::weak_ptr<RemoteControlReceiver> receiver_;
    std::vector<RemoteControlEvent> delivered_;
};

}  // namespace media

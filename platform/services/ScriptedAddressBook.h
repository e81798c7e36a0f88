// The test address book: people and status set by the test. While the status
// is not determined, access requests wait until the test answers them; the
// answer arrives on a background thread, as the platform's does.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "services/AddressBook.h"

namespace services {

class ScriptedAddressBook final : public AddressBook {
public:
    // The installed backend when it is the scripted one (tests), else null.
    static std::shared_ptr<ScriptedAddressBook> installed();

    void setAuthorizationStatus(AuthorizationStatus status);
    void setPeople(std::vector<Person> people);
    // Makes allPeople() fail as an unreadable store does.
    void setUnreadable(bool unreadable);

    // While held, allPeople() does not return (a large store, a contact's large picture) until
    // the hold is let go; a read held 10 s gives up and is noted (heldReadGaveUp), so that a
    // screen that reads on the main thread fails its test instead of hanging it.
    void holdReads(bool held);
    std::size_t heldReadCount() const;
    bool heldReadGaveUp() const;

    std::size_t pendingRequestCount() const;
    // Answers every pending request on a background thread; a grant makes the
    // status Authorized, a refusal Denied. Returns how many were answered.
    std::size_t answerAccessRequests(bool granted);

    AuthorizationStatus authorizationStatus() const override;
    void requestAccess(std::function<void(bool granted)> completion) override;
    fnd::Result<std::vector<Person>> allPeople() const override;
    std::size_t readCount() const;

private:
    mutable std::mutex mutex_;
    AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
    std::vector<Person> people_;
    bool unreadable_ = false;
    std::vector<std::function<void(bool)>> pending_;
    mutable std::size_t reads_ = 0;
    mutable std::condition_variable holdChanged_;
    bool held_ = false;
    mutable std::size_t heldReads_ = 0;
    mutable bool heldGaveUp_ = false;
};

}  // namespace services

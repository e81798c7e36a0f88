// The test address book: people and status set by the test. While the status
// is not determined, access requests wait until the test answers them; the
// answer arrives on a background thread, as the platform's does.
#pragma once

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
};

}  // namespace services

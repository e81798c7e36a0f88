/*
 * Plays the device's address book from values a test sets, with one mutex guarding all state
 * because tests and readers may run on different threads. Access requests made while the status is
 * undetermined queue up until answerAccessRequests() settles them; later ones are answered from
 * the stored status. Completions are posted to the global queue and so never run under the lock by
 * way of a direct call. Reads can be held back on a condition variable to imitate a slow store.
 */
#include "services/ScriptedAddressBook.h"

#include "foundation/Dispatch.h"

namespace services {

std::shared_ptr<ScriptedAddressBook> ScriptedAddressBook::installed() {
    return std::dynamic_pointer_cast<ScriptedAddressBook>(AddressBook::shared());
}

void ScriptedAddressBook::setAuthorizationStatus(AuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

void ScriptedAddressBook::setPeople(std::vector<Person> people) {
    std::lock_guard lock(mutex_);
    people_ = std::move(people);
}

void ScriptedAddressBook::setUnreadable(bool unreadable) {
    std::lock_guard lock(mutex_);
    unreadable_ = unreadable;
}

std::size_t ScriptedAddressBook::pendingRequestCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

std::size_t ScriptedAddressBook::answerAccessRequests(bool granted) {
    std::vector<std::function<void(bool)>> pending;
    {
        std::lock_guard lock(mutex_);
        // Swapping takes the whole queue in the same locked step that settles the status, so a
        // request arriving afterwards sees the decision and is not left waiting.
        pending.swap(pending_);
        status_ = granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    }
    for (auto& completion : pending) {
        dispatch::global().async([completion = std::move(completion), granted] {
            if (completion) completion(granted);
        });
    }
    // The completions were moved out, but the vector keeps its length: three requests still give
    // 3, null completions included.
    return pending.size();
}

AuthorizationStatus ScriptedAddressBook::authorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

// A status other than Authorized, once determined, is answered with false. The answer is fixed
// here, under the lock, so a status change before the block runs does not alter it.
void ScriptedAddressBook::requestAccess(std::function<void(bool granted)> completion) {
    std::lock_guard lock(mutex_);
    if (status_ == AuthorizationStatus::NotDetermined) {
        pending_.push_back(std::move(completion));
        return;
    }
    // Asked before: the platform answers at once with the earlier decision.
    dispatch::global().async(
        [completion = std::move(completion), granted = status_ == AuthorizationStatus::Authorized] {
            if (completion) completion(granted);
        });
}

void ScriptedAddressBook::holdReads(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    // Notified after the lock is released, so a woken reader can take the mutex without first
    // waiting for this thread.
    holdChanged_.notify_all();
}

std::size_t ScriptedAddressBook::heldReadCount() const {
    std::lock_guard lock(mutex_);
    return heldReads_;
}

bool ScriptedAddressBook::heldReadGaveUp() const {
    std::lock_guard lock(mutex_);
    return heldGaveUp_;
}

fnd::Result<std::vector<Person>> ScriptedAddressBook::allPeople() const {
    std::unique_lock lock(mutex_);
    ++reads_;
    if (held_) {
        ++heldReads_;
        // Waiting releases the mutex, which lets holdReads(false) and the setters run meanwhile.
        // The predicate guards against spurious wake-ups. After 10 seconds the read is marked as
        // given up but still goes on to return a result.
        if (!holdChanged_.wait_for(lock, std::chrono::seconds(10), [this] { return !held_; }))
            heldGaveUp_ = true;
    }
    // Checked after the hold, so a status, failure or list of people changed during it decides
    // this read's outcome. Missing access is reported ahead of an unreadable store.
    if (status_ != AuthorizationStatus::Authorized) {
        return fnd::makeError(kAddressBookErrorDomain, static_cast<int>(AddressBookError::NotAuthorized),
                              "access to the address book is not granted");
    }
    if (unreadable_) {
        return fnd::makeError(kAddressBookErrorDomain, static_cast<int>(AddressBookError::Unreadable),
                              "the address book cannot be read");
    }
    return people_;
}

std::size_t ScriptedAddressBook::readCount() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

}  // namespace services

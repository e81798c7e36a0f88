// The real-run address book: the people of a vCard file named by the
// settings, read afresh at each allPeople(). Skipped cards are logged by
// position only; names, numbers and pictures never reach the log.
#pragma once

#include <atomic>
#include <filesystem>

#include "services/AddressBook.h"

namespace services {

class VCardAddressBook final : public AddressBook {
public:
    explicit VCardAddressBook(std::filesystem::path file,
                              AuthorizationStatus status = AuthorizationStatus::NotDetermined);

    AuthorizationStatus authorizationStatus() const override { return status_.load(); }
    // Grants unless access was denied or restricted before.
    void requestAccess(std::function<void(bool granted)> completion) override;
    fnd::Result<std::vector<Person>> allPeople() const override;

private:
    std::filesystem::path file_;
    std::atomic<AuthorizationStatus> status_;
};

}  // namespace services

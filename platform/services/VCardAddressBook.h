// The real-run address book: the people of a vCard file named by the
// settings, read afresh at each allPeople(). Skipped cards are logged by
// position only; names, numbers and pictures never reach the log.
// The file is read as the application's own files are: a regular file of at
// most kAddressBookFileLimit bytes, never waited on (a FIFO or device in its
// place is unreadable at once). A symbolic link the settings name is followed.
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>

#include "services/AddressBook.h"

namespace services {

// Far beyond a phone's export of thousands of contacts with their pictures.
inline constexpr std::size_t kAddressBookFileLimit = std::size_t{32} << 20;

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

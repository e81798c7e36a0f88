/*
 * Serves people from a vCard file behind an authorization state that starts as given to the
 * constructor and can move from undetermined to authorized. Each read checks that state first,
 * then resolves the path, reads the file and parses it, with nothing cached between calls.
 */
#include "services/VCardAddressBook.h"

#include "foundation/Dispatch.h"
#include "foundation/Paths.h"
#include "log/Log.h"
#include "services/VCard.h"

namespace services {

VCardAddressBook::VCardAddressBook(std::filesystem::path file, AuthorizationStatus status)
    : file_(std::move(file)), status_(status) {}

void VCardAddressBook::requestAccess(std::function<void(bool granted)> completion) {
    auto expected = AuthorizationStatus::NotDetermined;
    // The exchange succeeds only from NotDetermined, so a denied or restricted state is left as it
    // is, and asking again once authorized still grants.
    status_.compare_exchange_strong(expected, AuthorizationStatus::Authorized);
    const bool granted = status_.load() == AuthorizationStatus::Authorized;
    VLOG_INFO("address book access {}", granted ? "granted" : "refused");
    // The answer is queued on the global queue, so the completion must not assume the main thread.
    dispatch::global().async([completion = std::move(completion), granted] {
        if (completion) completion(granted);
    });
}

fnd::Result<std::vector<Person>> VCardAddressBook::allPeople() const {
    if (status_.load() != AuthorizationStatus::Authorized) {
        return fnd::makeError(kAddressBookErrorDomain, static_cast<int>(AddressBookError::NotAuthorized),
                              "access to the address book is not granted");
    }
    // No configured file means an empty address book, not an error.
    if (file_.empty()) return std::vector<Person>{};
    // The file may be a link to the member's export; what it leads to must be a regular file.
    std::error_code ec;
    const auto target = std::filesystem::canonical(file_, ec);
    auto text = ec ? fnd::Result<std::string>(
                         fnd::makeError("posix", ec.value(), "cannot open the file: " + ec.message()))
                   : fnd::readKeptFile(target, kAddressBookFileLimit);
    // The detailed cause goes to the log, while the caller gets one general Unreadable error.
    if (!text.ok()) {
        VLOG_WARN("address book file cannot be read: {}", text.error().message);
        return fnd::makeError(kAddressBookErrorDomain, static_cast<int>(AddressBookError::Unreadable),
                              "the address book cannot be read");
    }
    auto result = readVCards(*text);
    for (const auto& reason : result.skipped) VLOG_WARN("address book: skipped {}", reason);
    for (const auto& note : result.warnings) VLOG_INFO("address book: {}", note);
    VLOG_INFO("address book: {} people read", result.people.size());
    return std::move(result.people);
}

}  // namespace services

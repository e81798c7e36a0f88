// One phone number of an address-book contact, and the reader that turns the device's
// contacts into such entries: the authorisation step (its console lines, the prompt
// when access was never asked) and the read. The screens read on a worker (the book and its
// pictures may take long: a large store, a contact's large photo) and get the entries on the
// main thread; an answer of the prompt reaches the main thread before anything is read.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Image.h"
#include "services/AddressBook.h"

struct ABPerson {
    std::string phone;          // blanks, brackets and dashes removed
    std::string nickNmae;       // last name then first name, no separator
    gfx::ImagePtr avaterImage;  // the contact's picture, else "child"; shared by one contact's entries
    ABPerson(std::string phone, std::string nickNmae, gfx::ImagePtr avaterImage)
        : phone(std::move(phone)), nickNmae(std::move(nickNmae)), avaterImage(std::move(avaterImage)) {}
};

// The recommendations' twin of the entry.
using NABPerson = ABPerson;

namespace invitation {

// Every number of every person of `book`, in stored order, that `cleanPhone` keeps after
// cleaning it in place. A book that cannot be read gives no entry.
// `noPicture` stands for a contact without a picture (null: the "child" image, read here).
[[nodiscard]] std::vector<ABPerson> readAddressPeople(const services::AddressBook& book,
                                                      const std::function<bool(std::string&)>& cleanPhone,
                                                      gfx::ImagePtr noPicture = nullptr);

// The same read off the main thread: `book` is read and its pictures decoded on a worker, and
// `completion` runs on the main queue with every number of every person, not cleaned yet (the
// screen cleans them there with `keepPhones`, by its own rule). Main thread.
void readAddressPeopleLater(std::shared_ptr<services::AddressBook> book,
                            std::function<void(std::vector<ABPerson>)> completion);
// The entries whose phone `cleanPhone` keeps, cleaned in place, in order.
[[nodiscard]] std::vector<ABPerson> keepPhones(std::vector<ABPerson> people,
                                               const std::function<bool(std::string&)>& cleanPhone);

// A screen's read of the address book in flight, and what waits for its entries: a screen
// opened with the contacts (通讯录, 手机号) before they are read would have none for good, so
// its opening waits for the read to end. Only the latest opening waits. Main thread.
class AddressPeopleRead {
public:
    [[nodiscard]] bool reading() const { return reading_; }
    // A read has started.
    void begin() { reading_ = true; }
    // The read has ended (with entries or without): what waited runs now.
    void finish();
    // Runs `open` at once when no read is in flight, else once it ends.
    void whenRead(std::function<void()> open);

private:
    bool reading_ = false;
    std::function<void()> waiting_;
};

enum class AddressBookAccess { Granted, Denied, Refused, Unknown };

// The authorisation step against `book`: "access denied" for a restricted or denied
// book, "access granted" and `onGranted` at once for an authorised one, "requesting
// access..." and the prompt for one never asked ("error" when refused). `onGranted` and
// `onDenied` run on the main thread; a pending prompt keeps them alive.
void authorizeAddressBook(const std::shared_ptr<services::AddressBook>& book, std::function<void()> onGranted,
                          std::function<void(AddressBookAccess)> onDenied = {});

// The console lines of the reader: developer output without personal data.
void addressBookConsoleLine(const char* line);

}  // namespace invitation

/*
 * Reads an address book into one entry per phone number and handles the steps around that read.
 * authorizeAddressBook settles access first and reports through one of two callbacks.
 * readAddressPeopleLater then runs readAddressPeople on the decode queue and hands the entries
 * back on the main queue, where keepPhones can apply a screen's own cleaning rule.
 * AddressPeopleRead holds back an opening until begin() has been matched by finish().
 */
#include "ViewControllers/Invitation/ABPerson.h"

#include <cstdio>
#include <utility>

#include "foundation/Dispatch.h"
#include "graphics/DecodeQueue.h"

namespace invitation {

// A contact with two kept numbers gives two entries with the same name and the same picture
// pointer. An empty `cleanPhone` keeps every number as stored.
std::vector<ABPerson> readAddressPeople(const services::AddressBook& book,
                                        const std::function<bool(std::string&)>& cleanPhone,
                                        gfx::ImagePtr noPicture) {
    std::vector<ABPerson> out;
    auto people = book.allPeople();
    if (!people.ok()) return out;
    if (!noPicture) noPicture = gfx::Image::named("child");
    for (const auto& person : people.value()) {
        // Skipped before the picture is fetched, so a contact without numbers costs no picture
        // work.
        if (person.phones.empty()) continue;
        const std::string name = person.lastName + person.firstName;
        gfx::ImagePtr picture = services::contactPicture(person);  // at an avatar's size, never whole
        if (!picture) picture = noPicture;
        // `phone` is a copy because `cleanPhone` edits it in place while the book's record is
        // const.
        for (std::string phone : person.phones) {
            if (!cleanPhone || cleanPhone(phone)) out.emplace_back(std::move(phone), name, picture);
        }
    }
    return out;
}

void readAddressPeopleLater(std::shared_ptr<services::AddressBook> book,
                            std::function<void(std::vector<ABPerson>)> completion) {
    // Without a book nothing is queued and `completion` never runs.
    if (!book) return;
    // The bundle's picture is looked up here, on the main thread; the worker only decodes.
    gfx::ImagePtr noPicture = gfx::Image::named("child");
    gfx::DecodeQueue::shared().async([book = std::move(book), noPicture,
                                      completion = std::move(completion)]() mutable {
        auto people = readAddressPeople(*book, {}, noPicture);
        dispatch::main().async([people = std::move(people), completion = std::move(completion)]() mutable {
            if (completion) completion(std::move(people));
        });
    });
}

std::vector<ABPerson> keepPhones(std::vector<ABPerson> people,
                                 const std::function<bool(std::string&)>& cleanPhone) {
    std::vector<ABPerson> kept;
    kept.reserve(people.size());
    for (auto& person : people) {
        if (!cleanPhone || cleanPhone(person.phone)) kept.push_back(std::move(person));
    }
    return kept;
}

// The flag is cleared and `waiting_` emptied before the call, so the opening may itself call
// begin() or whenRead() without its new state being wiped afterwards.
void AddressPeopleRead::finish() {
    reading_ = false;
    if (auto open = std::exchange(waiting_, nullptr)) open();
}

void AddressPeopleRead::whenRead(std::function<void()> open) {
    if (!open) return;
    if (reading_)
        waiting_ = std::move(open);
    else
        open();
}

// `line` must not be null. The flush makes it appear at once even when stdout is buffered.
void addressBookConsoleLine(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A settled status calls back before this returns; an open one calls back later, after the prompt.
// `Denied` means the stored status forbids access, `Refused` that the prompt was just declined. A
// null book runs neither callback.
void authorizeAddressBook(const std::shared_ptr<services::AddressBook>& book, std::function<void()> onGranted,
                          std::function<void(AddressBookAccess)> onDenied) {
    if (!book) return;
    switch (book->authorizationStatus()) {
        case services::AuthorizationStatus::Restricted:
        case services::AuthorizationStatus::Denied:
            addressBookConsoleLine("access denied");
            if (onDenied) onDenied(AddressBookAccess::Denied);
            return;
        case services::AuthorizationStatus::Authorized:
            addressBookConsoleLine("access granted");
            if (onGranted) onGranted();
            return;
        case services::AuthorizationStatus::NotDetermined:
            addressBookConsoleLine("requesting access...");
            book->requestAccess(
                [granted = std::move(onGranted), denied = std::move(onDenied)](bool ok) mutable {
                    if (!ok) addressBookConsoleLine("error");
                    // The answer comes on the book's own thread; the lists belong to the main one.
                    dispatch::main().async([ok, granted = std::move(granted), denied = std::move(denied)] {
                        if (ok) {
                            if (granted) granted();
                        } else if (denied) {
                            denied(AddressBookAccess::Refused);
                        }
                    });
                });
            return;
    }
}

}  // namespace invitation

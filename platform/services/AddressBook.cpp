/*
 * Gives the program one shared address book, kept in a slot that install can refill, and turns a
 * contact's stored picture bytes into a scaled image.
 */
#include "services/AddressBook.h"

#include "log/Log.h"
#include "services/ScriptedAddressBook.h"
#include "services/VCardAddressBook.h"
#include "services/detail/BackendSlot.h"

namespace services {
namespace {
detail::BackendSlot<AddressBook>& slot() {
    // Allocated on the first call and never deleted, so the slot stays usable while other statics
    // are destroyed at exit.
    static auto* s = new detail::BackendSlot<AddressBook>(
        "services.AddressBook",
        []() -> std::shared_ptr<AddressBook> { return std::make_shared<VCardAddressBook>(""); },
        []() -> std::shared_ptr<AddressBook> { return std::make_shared<ScriptedAddressBook>(); });
    return *s;
}
}  // namespace

std::shared_ptr<AddressBook> AddressBook::shared() {
    return slot().get();
}
void AddressBook::install(std::shared_ptr<AddressBook> backend) {
    slot().install(std::move(backend));
}

// Answers null both for a contact without picture data and for data that fails to decode; only the
// second is logged.
gfx::ImagePtr contactPicture(const Person& person) {
    if (person.imageData.empty()) return nullptr;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(person.imageData.data()),
                                              person.imageData.size());
    auto picture = gfx::Image::decodeScaledToFit(bytes, kContactPictureSide);
    if (!picture) {
        VLOG_INFO("address book: a contact's picture is left out: {}", picture.error().message);
        return nullptr;
    }
    return *picture;
}

}  // namespace services

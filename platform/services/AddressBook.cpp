#include "services/AddressBook.h"

#include "services/ScriptedAddressBook.h"
#include "services/VCardAddressBook.h"
#include "services/detail/BackendSlot.h"

namespace services {
namespace {
detail::BackendSlot<AddressBook>& slot() {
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

}  // namespace services

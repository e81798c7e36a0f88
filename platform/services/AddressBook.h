// The device's contacts: the authorisation status, the access request (its
// answer arrives on another thread, never inside the call) and every person
// with first and last name, phone values in stored order and the picture
// data at its stored size. shared() is the installed backend.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Result.h"
#include "graphics/Image.h"

namespace services {

// Raw values are the platform's.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

struct Person {
    std::string firstName;
    std::string lastName;
    std::vector<std::string> phones;  // as stored
    std::string imageData;            // encoded picture bytes; empty: no picture
    friend bool operator==(const Person&, const Person&) = default;
};

class AddressBook {
public:
    virtual ~AddressBook() = default;

    static std::shared_ptr<AddressBook> shared();
    static void install(std::shared_ptr<AddressBook> backend);

    virtual AuthorizationStatus authorizationStatus() const = 0;
    // `completion` runs once, on a background thread, with whether access is granted.
    virtual void requestAccess(std::function<void(bool granted)> completion) = 0;
    // Every person in stored order. Fails when access is not granted or the
    // store cannot be read.
    [[nodiscard]] virtual fnd::Result<std::vector<Person>> allPeople() const = 0;
};

// The widest a contact's picture is decoded: a 40-point avatar at three pixels a point.
inline constexpr int kContactPictureSide = 120;

// A contact's picture for its avatar, decoded fitting in kContactPictureSide pixels (never
// whole: a 6000 x 6000 photo is shrunk on load), or null when it has none or it is refused.
[[nodiscard]] gfx::ImagePtr contactPicture(const Person& person);

// The domain of address-book errors; codes below.
inline constexpr const char* kAddressBookErrorDomain = "AddressBook";
enum class AddressBookError { NotAuthorized = 1, Unreadable = 2 };

}  // namespace services

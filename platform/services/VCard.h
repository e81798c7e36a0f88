// Reading vCard text (versions 2.1, 3.0 and 4.0) into people: N (family and
// given names), TEL values and inline PHOTO data (base64, either the
// ENCODING=b parameter or a data: URI). Names in another CHARSET (GBK, Big5)
// are converted to UTF-8. A malformed card is skipped with a
// reason that names only its position, never its contents; the other cards
// are kept. Pure functions, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/AddressBook.h"

namespace services {

struct VCardReadResult {
    std::vector<Person> people;
    // One line per skipped card ("card 3: no END:VCARD"); no personal data.
    std::vector<std::string> skipped;
    // Parts dropped from cards that were kept ("card 2: photo is not valid base64").
    std::vector<std::string> warnings;
};

VCardReadResult readVCards(std::string_view text);

// Standard base64 (padding optional, white space ignored); empty on bad input.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace services

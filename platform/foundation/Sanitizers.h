// Whether this build runs under AddressSanitizer, for the few things such a build cannot do as
// a plain one does (its own thread stacks, a small address-space limit).
#pragma once

namespace fnd {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace fnd

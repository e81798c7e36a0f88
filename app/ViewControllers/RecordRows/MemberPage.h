// The page a record row opens for a member (a poster, a liker, a commenter): the member's own
// profile for the signed-in member, else the relative's page in its information mode. Main
// thread.
#pragma once

#include <cstdint>

#include "ui/ViewController.h"

namespace recordrows {

// The page of member `memberId`; none when the member's own profile screen cannot be made.
[[nodiscard]] ui::ViewControllerPtr memberPage(std::int64_t memberId);
// Pushes the page of member `memberId` on `screen`'s navigation controller, animated. An id that
// is not positive (a missing author, a link whose id is not a number) names nobody and opens
// nothing, as does a screen that is gone or outside a navigation controller.
void openMemberPage(const ui::ViewControllerPtr& screen, std::int64_t memberId);

}  // namespace recordrows

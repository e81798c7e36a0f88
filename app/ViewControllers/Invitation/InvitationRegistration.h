// The invitation screens' row classes in the row-class registry, and the hub as the
// other areas open it.
#pragma once

#include "ui/ViewController.h"

void registerInvitationClasses();
// A new invitation hub, pushed with the tab bar hidden.
[[nodiscard]] ui::ViewControllerPtr makeInvitationFamilyViewController();

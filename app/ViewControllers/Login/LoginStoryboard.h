// The "Login" storyboard: its initial scene is a navigation controller whose root is
// the sign-in screen; the scenes "LoginView" (the sign-in screen alone) and
// "ProvisionView" (the privacy page, shown by the segue "showProvision"). Register at
// start-up, main thread.
#pragma once

void registerLoginStoryboard();

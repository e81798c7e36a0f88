// The profile-completion form "我的信息" (avatar, name, the member's role towards the
// child, a done button). Only what the request layer needs of it so far: made with
// its plain constructor and pushed with its mode. Main thread.
#pragma once

#include <cstdint>
#include <memory>

class NProfileViewController : public std::enable_shared_from_this<NProfileViewController> {
public:
    // 0: sign-up mode (no back button, recommendations after saving); any other
    // value: in-app mode (back button stays, the form pops itself after saving).
    std::int64_t type = 0;

    const char* title() const { return "我的信息"; }
    bool hidesBackButton() const { return type == 0; }
};

// The one save path of the two add-a-child forms: the avatar uploaded before the
// child exists, and the add request with where its answer leads. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/Baby/BabyProfileRules.h"
#include "graphics/Image.h"
#include "ui/ViewController.h"

// The avatar of a child not yet created: each upload names the child "0"; its answer's
// "AvatarUrl" is what the add request's "avatar" flag reports. A save asked for while
// an upload is on its way waits for that answer, so the flag speaks of the picture the
// member sees. Owned by its form; answers after the form is gone do nothing.
class NewBabyAvatar : public std::enable_shared_from_this<NewBabyAvatar> {
public:
    const std::string& avaterUrl() const { return avaterUrl_; }
    void setAvaterUrl(std::string url) { avaterUrl_ = std::move(url); }
    bool isUploading() const { return inFlight_ > 0; }

    // JPEG 0.9 in the file part "avatar" with "babyid" "0", indicator "上传中".
    // A failure shows its alert and keeps the address of an earlier upload.
    void upload(const gfx::ImagePtr& picture);
    // Runs `then` at once, or after every upload under way has answered.
    void whenSettled(std::function<void()> then);

private:
    void settle();
    std::string avaterUrl_;
    int inFlight_ = 0;
    std::vector<std::function<void()>> waiting_;
};

namespace baby {

struct SaveRoute {
    // 0: sign-up, on to the profile form; any other value: the new child's page.
    std::int64_t type = 1;
    // Usage events after a success (non-visual: sent also when the form is gone).
    std::function<void()> onSaved;
    // Type 0: opens the profile form for the child just added (only while the form shows).
    std::function<void(const NewBaby&)> openProfile;
};

// Sends "Center/Baby/addBaby" (indicator "提交中...") for a checked child. After a
// success with type other than 0 the new id is stored as the selected child and the
// child's page takes the form's place; an answer without a whole-number id stores and
// opens nothing and closes the form, so the child cannot be added twice. A failure
// shows the server's message or the no-network text; the form keeps its input.
void saveNewBaby(const std::shared_ptr<ui::ViewController>& form, const NewBaby& baby,
                 const std::string& avaterUrl, SaveRoute route);

// The stored member has a child now (a sign-up left after this step goes on from the
// member's own information, not from another first child).
void noteMemberHasChild();

// Takes `form` off its navigation stack (animated), keeping the screens around it.
void removeFromStack(const std::shared_ptr<ui::ViewController>& form);

}  // namespace baby

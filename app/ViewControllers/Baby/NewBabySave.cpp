/*
 * Uploads the picture of a child that has no id yet and sends the add request, whose answer
 * decides which screen follows. Uploads are counted in `inFlight_`, and saves queued by
 * `whenSettled` run from `settle` once that count is back at zero. Request callbacks hold weak
 * pointers, so a closed form is not kept alive by a slow answer. After a save, the bookkeeping
 * comes first and navigation last, because only the latter needs the form.
 */
#include "ViewControllers/Baby/NewBabySave.h"

#include <algorithm>

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"

void NewBabyAvatar::upload(const gfx::ImagePtr& picture) {
    if (!picture) return;
    auto jpeg = picture->jpegData(0.9);
    if (!jpeg.ok()) {
        // Nothing has been counted yet, so this early return cannot leave a queued save waiting.
        VLOG_WARN("the avatar cannot be encoded: {}", jpeg.error().message);
        return;
    }
    std::string data(jpeg.value().begin(), jpeg.value().end());
    auto request = API::Center::Baby::uploadAvatar(json::Value{{"babyid", "0"}}, std::move(data), "avatar");
    request->withHUD("上传中");
    // Counted before the request starts, so that an answer always finds its own upload in the
    // count.
    ++inFlight_;
    std::weak_ptr<NewBabyAvatar> weak = weak_from_this();
    request->performMultipart(
        [weak](const ApiResult& answer) {
            auto self = weak.lock();
            if (!self) return;
            self->avaterUrl_ = json::getString(answer.result, "AvatarUrl");
            self->settle();
        },
        [weak](const APIError& error) {
            auto self = weak.lock();
            if (!self) return;
            ToolUntil::showAlert("", baby::failureMessage(error));
            // A failed upload has to settle too, or a save waiting for it would never run.
            self->settle();
        },
        [](std::int64_t, std::int64_t, std::int64_t) {}, [](std::shared_ptr<RequestHandle>) {});
}

void NewBabyAvatar::whenSettled(std::function<void()> then) {
    if (!then) return;
    if (inFlight_ == 0) {
        then();
        return;
    }
    waiting_.push_back(std::move(then));
}

void NewBabyAvatar::settle() {
    // With two uploads under way, the first answer takes the count from 2 to 1 and stops below;
    // the second reaches 0 and releases the queue.
    if (inFlight_ > 0) --inFlight_;
    if (inFlight_ > 0) return;
    // The queue is emptied before the loop, so a callback that calls `whenSettled` again adds to a
    // fresh list and not to the one being walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    // A callback may close the form that owns this object; the extra reference keeps it alive
    // until the loop ends.
    auto keep = shared_from_this();
    for (auto& then : waiting) then();
}

namespace baby {

void noteMemberHasChild() {
    auto& session = AppSession::sharedInstance();
    auto member = session.user();
    if (!member || member->userHasBaby.value_or(false)) return;
    member->userHasBaby = true;
    session.setUser(member);
}

void removeFromStack(const std::shared_ptr<ui::ViewController>& form) {
    auto nav = form ? form->navigationController() : nullptr;
    if (!nav) return;
    auto stack = nav->viewControllers();
    auto it = std::find(stack.begin(), stack.end(), form);
    if (it == stack.end()) return;
    stack.erase(it);
    nav->setViewControllers(std::move(stack), true);
}

void saveNewBaby(const std::shared_ptr<ui::ViewController>& form, const NewBaby& baby,
                 const std::string& avaterUrl, SaveRoute route) {
    auto request = API::Center::Baby::addBaby(addBabyParameters(baby, avaterUrl));
    request->withHUD("提交中...");
    std::weak_ptr<ui::ViewController> weak = form;
    request->perform(
        [weak, baby, route](const ApiResult& answer) {
            // Both steps come before the form is looked up, so the member is marked as having a
            // child even if the form was closed meanwhile.
            if (route.onSaved) route.onSaved();
            noteMemberHasChild();
            auto screen = weak.lock();
            if (route.type == 0) {
                if (screen && route.openProfile) route.openProfile(baby);
                return;
            }
            auto id = wholeNumberId(answer.result, "BabyId");
            if (!id) {
                VLOG_WARN("the add answer names no child; nothing is selected or opened");
                if (screen) {
                    if (auto nav = screen->navigationController()) {
                        // Popping is right only while the form is on top; otherwise it would take
                        // away the screen above it.
                        if (nav->topViewController() == screen)
                            nav->popViewController(true);
                        else
                            removeFromStack(screen);
                    }
                }
                return;
            }
            auto& defaults = userDefaults();
            defaults.setString(kCurrentSelectedBabyKey, *id);
            defaults.synchronize();
            if (!screen) return;
            auto nav = screen->navigationController();
            if (!nav) return;
            // The push is judged by the stack's size: if it grows from 3 to 4, the form is taken
            // out from under the new page; if it does not grow, the form stays.
            const auto before = nav->viewControllers().size();
            ui::Router::shared().push("babyHome/" + *id);
            if (nav->viewControllers().size() > before) removeFromStack(screen);
        },
        [weak](const APIError& error) {
            if (!weak.lock()) return;
            ToolUntil::showAlert("", failureMessage(error));
        });
}

}  // namespace baby

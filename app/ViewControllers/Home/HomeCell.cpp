/*
 * Draws one child of the home list and sends the user's praise for it. buildViews makes the
 * subviews, awakeFromNib styles them and setInfo fills them from the current row, so buildViews
 * has to come first; the later steps skip views that are not there. A tap plays a burst whose
 * callback runs sendPraise. The answer goes to the home screen first, then to this cell if it
 * still shows the praised child. The callbacks hold only weak pointers, so neither the cell nor
 * the screen is kept alive by a running request.
 */
#include "ViewControllers/Home/HomeCell.h"

#include "Reusable/API.h"
#include "Reusable/CellRow.h"
#include "ViewControllers/Home/HomeRules.h"
#include "ViewControllers/Home/HomeViewController.h"
#include "ViewControllers/Home/PraiseBurst.h"
#include "log/Log.h"
#include "ui/Hud.h"
#include "ui/ViewBadge.h"
#include "webimage/ImageCache.h"
#include "webimage/ImageView+WebCache.h"
#include "webimage/WebImageManager.h"

namespace {

constexpr const char* kAvatarPlaceholder = "header70x70";

// Skips the assignment when the view already holds the named picture. The second test covers a
// view that has the name but no image, which would otherwise stay blank.
void showNamed(ui::ImageView& view, const std::string& name) {
    if (view.imageName() != name || !view.image()) view.setImageNamed(name);
}

std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, double size, const char* colour) {
    auto label = ui::make<ui::Label>(frame);
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(ui::Color::fromHex(colour));
    return label;
}

}  // namespace

void setHomeAvatar(const std::shared_ptr<ui::ImageView>& view, const std::string& address,
                   const char* placeholder) {
    if (!view) return;
    if (!home::isLoadableImageAddress(address)) {
        // A load for the view's previous address may still be running, and its picture could land
        // on top of the placeholder.
        ui::cancelCurrentImageLoad(*view);
        view->setImage(gfx::Image::named(placeholder));
        return;
    }
    const std::string key = ui::WebImageManager::shared()->cacheKeyForURL(address);
    if (auto cached = ui::ImageCache::shared()->imageFromCache(key)) {
        // A load started for the view's last child must not replace the cached picture.
        ui::cancelCurrentImageLoad(*view);
        view->setImage(cached);
        return;
    }
    ui::setImageWithURL(view, address, gfx::Image::named(placeholder));
}

void HomeCell::buildViews(double width) {
    setFrame({0, 0, width, kHeight});
    const auto& content = contentView();
    avaterImageView_ = ui::make<ui::ImageView>(ui::Rect{15, 13, 50, 50});
    // Half of the 50-point side, so the square turns into a circle once awakeFromNib switches
    // clipping on.
    avaterImageView_->layer().cornerRadius = 25;
    // The name ends where the happiness value starts: 75 + (width - 180) = width - 105. On a
    // 320-point screen that is 215, so changing one frame means changing the other.
    nameLabel_ = makeLabel({75, 17, width - 180, 20}, 15, "333333");
    nameLabel_->setAccessibilityIdentifier("home.row.name");
    genderIcon_ = ui::make<ui::ImageView>(ui::Rect{75, 43, 12, 12});
    timeLabel_ = makeLabel({92, 40, width - 200, 18}, 12, "808080");
    recordLabel_ = makeLabel({width - 105, 28, 50, 20}, 13, "fcbd00");
    recordLabel_->setTextAlignment(gfx::TextAlignment::Right);
    recordLabel_->setAccessibilityIdentifier("home.row.happiness");
    badgeView_ = ui::make<ui::View>(ui::Rect{58, 10, 10, 10});
    zanButton_ = ui::make<ui::Button>(ui::Rect{width - 50, 23, 30, 30});
    zanButton_->setAccessibilityIdentifier("home.row.praise");
    // Lies over the same corner of the avatar as badgeView_; childMark never asks for both, so
    // they do not show together.
    circleBadgeView_ = ui::make<ui::View>(ui::Rect{58, 12, 8, 8});
    circleBadgeView_->layer().cornerRadius = 4;
    circleBadgeView_->setBackgroundColor(ui::Color::red());
    auto line = ui::make<ui::View>(ui::Rect{0, kHeight - 0.5, width, 0.5});
    line->setBackgroundColor(ui::Color::fromHex("e4e4e4"));
    for (const auto& v :
         std::vector<std::shared_ptr<ui::View>>{avaterImageView_, nameLabel_, genderIcon_, timeLabel_,
                                                recordLabel_, badgeView_, zanButton_, circleBadgeView_, line})
        content->addSubview(v);
    zanButton_->addTarget(this, &HomeCell::zanButtonAction, ui::ControlEvent::TouchUpInside);
}

void HomeCell::awakeFromNib() {
    BaseTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
    if (avaterImageView_) {
        avaterImageView_->setClipsToBounds(true);
        avaterImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    }
    if (badgeView_) {
        ui::setBadgeColors(*badgeView_, ui::Color::red(), ui::Color::white());
        // Shifts the badge left by the view's own width, -10 with the frame from buildViews.
        ui::setBadgeOffset(*badgeView_, {-badgeView_->frame().size.width, 6});
    }
    if (circleBadgeView_) circleBadgeView_->setHidden(true);
}

double HomeCell::rowHeightForObject(ui::TableView& /*tableView*/, const json::Value& /*object*/) {
    return kHeight;
}

void HomeCell::setInfo() {
    const json::Value& row = rowObject(info());
    auto text = [&](const char* key) { return json::getString(home::member(row, key)); };
    const std::string avatar = text("AvatarUrl");
    VLOG_DEBUG("home row avatar {}", avatar);
    setHomeAvatar(avaterImageView_, avatar, kAvatarPlaceholder);
    if (nameLabel_) nameLabel_->setText(text("BabyName"));
    if (timeLabel_) timeLabel_->setText(text("AgeInfo"));
    if (recordLabel_) recordLabel_->setText(text("HappinessNum"));
    // wholeNumber returns an optional, and an empty one never equals 1, so a missing or unreadable
    // IsTop leaves the row unpinned, while "1" and 1 both pin it.
    const bool pinned = home::wholeNumber(home::member(row, "IsTop")) == 1;
    contentView()->setBackgroundColor(pinned ? ui::Color::fromHex("f8f8f8") : ui::Color::white());
    const json::Value& like = home::member(row, "LikeStatus");
    if (zanButton_) {
        const bool liked = !like.is_null() && json::getString(like) == "1";
        zanButton_->setImage(gfx::Image::named(liked ? "like_on" : "like"));
    }
    if (genderIcon_) {
        const auto gender = home::wholeNumber(home::member(row, "Gender"));
        // Any other value, or none, hides the icon. The picture is set before the icon is shown
        // again, so a reused cell does not show the last child's gender.
        if (gender == 0 || gender == 1) {
            showNamed(*genderIcon_, *gender == 0 ? "girl02" : "boy02");
            genderIcon_->setHidden(false);
        } else {
            genderIcon_->setHidden(true);
        }
    }
    // Number and dot exclude each other, and each branch below also removes the mark that does not
    // apply.
    const auto mark = home::childMark(home::member(row, "Num"), home::member(row, "IsNew"));
    if (badgeView_) {
        if (mark.number >= 1)
            ui::showBadgeText(*badgeView_, std::to_string(mark.number));
        else
            ui::clearBadge(*badgeView_);
    }
    if (circleBadgeView_) circleBadgeView_->setHidden(!mark.dot);
}

void HomeCell::setHighlighted(bool highlighted, bool animated) {
    BaseTableViewCell::setHighlighted(highlighted, animated);
    // The selection grey must not wash out the marks.
    if (!highlighted) return;
    if (circleBadgeView_) circleBadgeView_->setBackgroundColor(ui::Color::red());
    if (badgeView_) ui::setBadgeColors(*badgeView_, ui::Color::red(), ui::Color::white());
}

void HomeCell::zanButtonAction(ui::Control& /*sender*/) {
    if (!zanButton_) return;
    auto keep = shared_from_this();
    // Without a row this is an empty object, so the lookup below finds null instead of
    // dereferencing an empty optional.
    const json::Value row = info().value_or(json::Value::object());
    std::weak_ptr<HomeCell> weak = std::static_pointer_cast<HomeCell>(shared_from_this());
    playPraiseBurst(*zanButton_, 20,
                    json::getString(home::member(row, "LikeStatus")) == "1" ? "like_on" : "like",
                    kPraiseAnimation, [weak] {
                        if (auto self = weak.lock()) self->sendPraise();
                    });
}

void HomeCell::sendPraise() {
    if (isInZanRequest_) return;
    // Copied by value on purpose: member returns a reference into a temporary row that is gone
    // after this statement.
    const json::Value id = home::member(info().value_or(json::Value::object()), "BabyId");
    // A row without a child has nothing to praise.
    if (id.is_null() || json::getString(id).empty()) return;
    const std::string babyId = json::getString(id);
    // Raised until either answer arrives, so further taps on this cell send nothing meanwhile.
    isInZanRequest_ = true;
    std::weak_ptr<HomeCell> weak = std::static_pointer_cast<HomeCell>(shared_from_this());
    // Null when the controller is of another type; the weak pointer then never locks and the
    // screen steps are skipped.
    auto screen = std::dynamic_pointer_cast<HomeViewController>(viewController());
    std::weak_ptr<HomeViewController> weakScreen = screen;
    API::Common::Favorite::babyPraise({{"babyid", babyId}})
        ->perform(
            [weak, weakScreen, babyId](const ApiResult& answer) {
                const std::string happiness = json::getString(home::member(answer.result, "HappinessNum"));
                // Runs before the cell is checked, so the praise is recorded even when the cell is
                // gone or shows another child.
                if (auto screen = weakScreen.lock()) screen->applyRowPraise(babyId, happiness);
                auto self = weak.lock();
                if (!self) return;
                // Lowered before the child is compared; otherwise a cell reused during the request
                // would return below with the flag still set and could not praise again.
                self->isInZanRequest_ = false;
                // Only while the cell still shows the praised child.
                const json::Value row = self->info().value_or(json::Value::object());
                if (json::getString(home::member(row, "BabyId")) != babyId) return;
                self->modifyInfo([&](std::optional<json::Value>& r) {
                    if (!r || !r->is_object()) return;
                    (*r)["LikeStatus"] = "1";
                    // The row gets a happiness value only if it had one, whereas the label below
                    // is set either way.
                    if (r->contains("HappinessNum")) (*r)["HappinessNum"] = happiness;
                });
                if (self->zanButton_) self->zanButton_->setImage(gfx::Image::named("like_on"));
                if (self->recordLabel_) self->recordLabel_->setText(happiness);
            },
            [weak, weakScreen](const APIError& failure) {
                // The row and button stay as they were, and the next tap may try again.
                if (auto self = weak.lock()) self->isInZanRequest_ = false;
                if (auto screen = weakScreen.lock())
                    ui::Hud::flash(screen->view(), memberMessage(failure, home::kNoNetworkMessage), 0.25);
            });
}

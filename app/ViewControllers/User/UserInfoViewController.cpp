/*
 * Builds a fixed table of an avatar row and three text rows and fills it from the session's user
 * info. The order in which viewDidLoad adds the rows decides what a tap on each does. Gender and
 * avatar are sent from here, and on success the session is written before the screen changes.
 * Handlers that outlast a call hold the controller weakly, so they may run after it is gone.
 */
#include "ViewControllers/User/UserInfoViewController.h"

#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Constants.h"
#include "ViewControllers/User/AvatarUpload.h"
#include "ViewControllers/User/NameSetViewController.h"
#include "ViewControllers/User/ProfileRules.h"
#include "ViewControllers/User/UserAreaViewController.h"
#include "ViewControllers/User/UserStoryboard.h"
#include "log/Log.h"
#include "ui/AlertController.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "webimage/ImageView+WebCache.h"

namespace {

constexpr double kRowHeight = 48;

}  // namespace

void UserInfoViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("个人资料");
    const double width = screenWidth();
    // Adds to the section rows_ is filling at the moment, so the order of the calls below fixes
    // the index paths didSelectRowAtIndexPath compares.
    auto addRow = [&](const char* title, const char* id, double height) {
        auto cell = rows_->addRow(height);
        cell->setAccessibilityIdentifier(id);
        cell->setBackgroundColor(ui::Color::white());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        auto label = ui::make<ui::Label>(ui::Rect{15, 0, 120, height});
        label->setText(title);
        label->setFont(gfx::Font::systemFont(15));
        label->setTextColor(ui::Color::fromHex(color333333));
        cell->contentView()->addSubview(label);
        return cell;
    };
    auto valueLabel = [&](const std::shared_ptr<ui::TableViewCell>& cell) {
        // Ends 35 short of the screen's edge, which leaves room for the arrow: on a width of 375
        // it runs from 130 to 340.
        auto value = ui::make<ui::Label>(ui::Rect{130, 0, width - 165, kRowHeight});
        value->setTextAlignment(gfx::TextAlignment::Right);
        value->setFont(gfx::Font::systemFont(15));
        value->setTextColor(ui::Color::fromHex(color808080));
        cell->contentView()->addSubview(value);
        return value;
    };
    auto avatarRow = addRow("头像", "profile.0.0", 80);
    // Its right edge is also at width - 35, in line with the value labels. A margin of 10 centres
    // 60 in a row of 80, and the radius below, half the side, makes a circle.
    auto avatar = ui::make<ui::ImageView>(ui::Rect{width - 95, 10, 60, 60});
    avatar->setBackgroundColor(ui::Color::fromHex(colorD9D9D9));
    avatar->layer().cornerRadius = 30;
    avatar->setClipsToBounds(true);
    avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    avatarRow->contentView()->addSubview(avatar);
    avaterImageView_ = avatar;
    rows_->addSection();
    nameLabel_ = valueLabel(addRow("昵称", "profile.1.0", kRowHeight));
    genderLabel_ = valueLabel(addRow("性别", "profile.1.1", kRowHeight));
    cityNameLabel_ = valueLabel(addRow("地区", "profile.1.2", kRowHeight));

    rows_->headerHeight = [](std::int64_t section) -> std::optional<double> {
        // Later sections need next to no header, as the footer above them makes the gap: 15 + 0.1
        // between avatar and nickname.
        return section == 0 ? 15 : 0.1;
    };
    // The controller owns rows_ and rows_ stores this closure, so a strong pointer here would form
    // a cycle and neither would be freed.
    rows_->footerHeight = [weak = fnd::weakFrom(this)](std::int64_t section) -> std::optional<double> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        return self->heightForFooterInSection(section);
    };
    rows_->onSelect = [weak = fnd::weakFrom(this)](ui::TableView& table, const ui::IndexPath& indexPath) {
        if (auto self = weak.lock()) self->didSelectRowAtIndexPath(table, indexPath);
    };
    showRows(rows_, *this, *tableView());

    updates_ = fnd::NotificationCenter::defaultCenter().addObserver(
        "updateUserInfo", [weak = fnd::weakFrom(this)](const fnd::Notification&) {
            if (auto self = weak.lock()) self->updateUserInfo();
        });
}

// Redrawing at each appearance is how a city saved by the area chooser reaches the label here.
void UserInfoViewController::viewWillAppear(bool animated) {
    BaseStaticTableViewController::viewWillAppear(animated);
    showUserInfo();
}

void UserInfoViewController::updateUserInfo() {
    showUserInfo();
}

// Without user info this asks for a refresh and leaves the views as they are; a later call has to
// draw the result.
void UserInfoViewController::showUserInfo() {
    auto& session = AppSession::sharedInstance();
    if (!session.userInfo) {
        session.refreshUserInfo();
        return;
    }
    const json::Value& info = *session.userInfo;
    if (auto name = nameLabel()) name->setText(json::getString(info, "UserNick"));
    if (auto avatar = avaterImageView())
        ui::setImageWithURL(avatar, json::getString(info, "AvatarUrl"), nullptr);
    if (auto gender = genderLabel(); gender) {
        // When there is no text for the gender, the label keeps what it has.
        if (auto text = profile::genderText(info)) gender->setText(*text);
    }
    if (auto city = cityNameLabel()) city->setText(profile::cityText(info));
}

double UserInfoViewController::heightForFooterInSection(std::int64_t section) {
    return section == 0 ? 15 : 20;
}

void UserInfoViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    if (indexPath.section == 0) {
        // The aliasing constructor gives a pointer to the delegate base that shares ownership of
        // the whole controller, so no second owner count arises.
        avatar::presentPicker(std::shared_ptr<ImagePickerControllerDelegate>(
            sharedFrom(this), static_cast<ImagePickerControllerDelegate*>(this)));
        return;
    }
    if (indexPath.section != 1) return;
    if (indexPath.row == 0) {
        if (auto board = ui::Storyboard::named(kUserStoryboard); board.ok()) {
            if (auto status = board.value()->perform(*this, kShowNameSetSegue, nullptr); !status.ok())
                VLOG_ERROR("the nickname row's segue: {}", status.error().message);
        }
    } else if (indexPath.row == 1) {
        modifyGender();
    } else if (indexPath.row == 2) {
        auto area = std::make_shared<UserAreaViewController>();
        area->type = AreaType::Prov;
        area->hidesBottomBarWhenPushed = true;
        if (auto nav = navigationController()) nav->pushViewController(area, true);
    }
}

void UserInfoViewController::modifyGender() {
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    // Serves both choices: "男" sends "1", the other title "0". Cancel has no handler, so it sends
    // nothing.
    auto chosen = [weak = fnd::weakFrom(this)](const ui::AlertAction& action) {
        const std::string gender = action.title == "男" ? "1" : "0";
        API::Center::User::modifyGender({{"gender", gender}})
            ->withHUD(std::nullopt)
            ->perform(
                [weak, gender](const ApiResult&) {
                    // The session is updated even if the screen has closed; only the redraw needs
                    // the controller.
                    auto& session = AppSession::sharedInstance();
                    if (session.userInfo) (*session.userInfo)["Gender"] = gender;
                    if (auto self = weak.lock()) self->showUserInfo();
                },
                [](const APIError& failure) { avatar::showFailure(failure); });
    };
    sheet->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
    sheet->addAction({"男", ui::AlertActionStyle::Default, chosen});
    sheet->addAction({"女", ui::AlertActionStyle::Default, chosen});
    present(sheet, true);
}

bool UserInfoViewController::imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                                         const std::vector<gfx::ImagePtr>&,
                                                                         const std::vector<PickerAsset>&,
                                                                         bool) {
    // The picture comes from the cropping step, so the photos passed in are ignored. Without one,
    // nothing is dismissed or uploaded here.
    auto image = avatar::croppedPhoto();
    if (!image) return true;
    picker.dismiss(true, [weak = fnd::weakFrom(this), image] {
        if (auto self = weak.lock()) self->uploadAvatarImage(image);
    });
    return true;
}

void UserInfoViewController::uploadAvatarImage(const gfx::ImagePtr& image) {
    // A refused picture returns before the counter moves, so an upload already under way still
    // counts as the latest.
    if (!image || !avatar::acceptsSize(*image)) return;
    tempAvater = image;
    // Each upload remembers its number: if 1 is pending when 2 starts, uploads_ is 2 and the
    // answer to 1 no longer matches.
    const std::uint64_t upload = ++uploads_;
    avatar::upload(
        image,
        [weak = fnd::weakFrom(this), image, upload](const std::string& avatarUrl) {
            auto self = weak.lock();
            // An older upload answering after a newer one was sent changes nothing: the
            // newer picture is the member's choice.
            if (self && upload != self->uploads_) return;
            auto& session = AppSession::sharedInstance();
            if (session.userInfo) (*session.userInfo)["AvatarUrl"] = avatarUrl;
            if (self) {
                if (auto view = self->avaterImageView()) {
                    // A load begun earlier by showUserInfo could otherwise finish afterwards and
                    // put the old picture back.
                    ui::cancelCurrentImageLoad(*view);
                    view->setImage(image);
                }
            }
            // Posted after the session is written, so observers that read it find the new address.
            fnd::NotificationCenter::defaultCenter().post(kUserChangeNotification);
        },
        [](const APIError& failure) { avatar::showFailure(failure); });
}

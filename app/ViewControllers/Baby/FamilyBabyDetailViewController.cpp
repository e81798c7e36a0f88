/*
 * Builds a fixed table of label rows once, then fills it from one server answer. Loading the view
 * creates the rows first and requests the details second, so the answer finds its labels in place.
 * A cover hides the table while the request runs and carries the error placeholder when it fails.
 * The answer is kept as the record from which both the labels and the way to the child's page are
 * taken. The labels and the avatar belong to their cells; the controller holds weak references and
 * checks them before use.
 */
#include "ViewControllers/Baby/FamilyBabyDetailViewController.h"

#include "Reusable/API.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Baby/BabyProfileRules.h"
#include "ui/Router.h"
#include "webimage/ImageView+WebCache.h"

namespace {
// The server's "not for you" refusal: retrying cannot help.
constexpr std::int64_t kNoRetryStatus = 202;
constexpr std::int64_t kValueLabelTag = 7301;
}  // namespace

// Adds a row to the current section, with the title on the left and a right-aligned value label
// that it returns empty for getBabyInfoData to fill. The label starts at 100 and is 115 narrower
// than the screen, which leaves a margin of 15; in a row of 44 it sits at (44 - 21) / 2 = 11.5.
// The cell's content view owns it.
std::shared_ptr<ui::Label> FamilyBabyDetailViewController::valueRow(const std::string& title, double height) {
    auto cell = rows_->addRow(height);
    cell->textLabel()->setText(title);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto value = ui::make<ui::Label>(ui::Rect(100, (height - 21) / 2, screenWidth() - 115, 21));
    value->setTextAlignment(gfx::TextAlignment::Right);
    value->setTextColor(ui::Color::fromHex(color333333));
    value->setFont(gfx::Font::systemFont(15));
    value->setTag(kValueLabelTag);
    cell->contentView()->addSubview(value);
    return value;
}

void FamilyBabyDetailViewController::buildRows() {
    rows_ = std::make_shared<StaticRows>();
    auto avatarCell = rows_->addRow(88);
    avatarCell->textLabel()->setText("头像");
    avatarCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto avatar = ui::make<ui::ImageView>(ui::Rect(screenWidth() - 15 - 64, 12, 64, 64));
    // Half of the 64-point side, so the clipped picture is a circle.
    avatar->layer().cornerRadius = 32;
    avatar->setClipsToBounds(true);
    avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
    avatarCell->contentView()->addSubview(avatar);
    avaterImageView_ = avatar;
    nameLabel_ = valueRow("名字");
    timeLabel_ = valueRow("年龄");
    // Rows go into the section opened last. The three groups become sections 0, 1 and 2, and the
    // selection handler below relies on the home row being in section 2: a section added or moved
    // here needs that number changed too.
    rows_->addSection();
    fatherLabel_ = valueRow("爸爸");
    motherLabel_ = valueRow("妈妈");
    birthdayLabel_ = valueRow("生日");
    genderLabel_ = valueRow("性别");
    heightWeight_ = valueRow("身高体重");
    rows_->addSection();
    auto home = rows_->addRow(44);
    home->textLabel()->setText("进入TA的主页");
    home->textLabel()->setTextColor(ui::Color::fromHex(color1C779A));
    home->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    home->setAccessibilityIdentifier("familyBaby.home");
    std::weak_ptr<FamilyBabyDetailViewController> weak =
        std::static_pointer_cast<FamilyBabyDetailViewController>(shared_from_this());
    // The controller owns rows_, which owns this handler, so a strong reference to the screen
    // would form a cycle and keep both alive.
    rows_->onSelect = [weak](ui::TableView& table, const ui::IndexPath& indexPath) {
        table.deselectRow(indexPath, true);
        auto self = weak.lock();
        if (self && indexPath.section == 2) self->babyHometap();
    };
    auto table = tableView();
    table->setDataSource(rows_);
    table->setDelegate(rows_);
    insetBelowBars(*this, *table);
}

void FamilyBabyDetailViewController::viewDidLoad() {
    BaseStaticTableViewController::viewDidLoad();
    setTitle("小孩详细信息");
    buildRows();
    requestData();
}

void FamilyBabyDetailViewController::refresh() {
    requestData();
}

void FamilyBabyDetailViewController::requestData() {
    if (auto cover = bgView()) cover->setHidden(false);
    if (auto loading = loadingView())
        if (auto activity = loading->activityView()) activity->startAnimating();
    auto request = API::Center::Baby::getBabyinfo(json::Value{{"babyid", babyid}});
    // The success keeps the screen until it has filled it; a failure after it is gone does nothing.
    auto self = std::static_pointer_cast<FamilyBabyDetailViewController>(shared_from_this());
    std::weak_ptr<FamilyBabyDetailViewController> weak = self;
    request->perform(
        [self](const ApiResult& answer) {
            if (auto cover = self->bgView()) cover->setHidden(true);
            // An answer that is not an object is kept as an empty one, so babyInfo_ counts as
            // loaded and the key checks further on simply find nothing.
            self->babyInfo_ = answer.result.is_object() ? answer.result : json::Value::object();
            self->getBabyInfoData();
        },
        [weak](const APIError& error) {
            auto screen = weak.lock();
            if (!screen) return;
            auto place = std::dynamic_pointer_cast<PlaceholderView>(screen->errorView());
            if (place) {
                if (auto title = place->tipTitleLabel()) title->setText(baby::failureMessage(error));
                // For this status the hint is hidden and the placeholder stops taking taps, so the
                // member cannot start the request again from it. Other failures leave both as they
                // were.
                if (error.errorModel && error.errorModel->status == kNoRetryStatus) {
                    if (auto desc = place->tipDescLabel()) desc->setHidden(true);
                    place->setUserInteractionEnabled(false);
                }
            }
            if (auto cover = screen->bgView()) {
                cover->setFrame(ui::Rect(0, -44, screenWidth(), screenHeight() - 44));
                cover->setHidden(false);
            }
            if (auto loading = screen->loadingView()) loading->setHidden(true);
            if (place) place->setHidden(false);
        });
}

// Copies the stored record into the labels. It returns early before the first answer and skips a
// label whose view has gone, so it can be called at any moment after loading.
void FamilyBabyDetailViewController::getBabyInfoData() {
    if (!babyInfo_) return;
    const json::Value info = *babyInfo_;
    const auto grey = ui::Color::fromHex(colorC6C6C6);
    if (auto l = nameLabel()) l->setText(json::getString(info, "Name"));
    if (auto v = avaterImageView()) ui::setImageWithURL(v, json::getString(info, "AvatarUrl"));
    if (auto l = genderLabel()) {
        switch (json::getInt64(info, "Gender")) {
            case 1:
                l->setText("男");
                break;
            case 0:
                // A missing or odd value reads as 0 only when it is there: absent keeps the label.
                if (info.contains("Gender")) l->setText("女");
                break;
            case 2:
                l->setText("未设置");
                l->setTextColor(grey);
                break;
            default:
                break;
        }
    }
    auto parent = [&](const std::shared_ptr<ui::Label>& label, const char* key) {
        if (!label) return;
        auto text = json::optString(info, key);
        // A text that is present but empty means no such parent is known: "BabyFather": "" shows
        // "未设置" in grey, while a name is shown as it is.
        if (text && text->empty()) {
            label->setText("未设置");
            label->setTextColor(grey);
        } else {
            label->setText(json::getString(info, key));
        }
    };
    parent(fatherLabel(), "BabyFather");
    parent(motherLabel(), "BabyMother");
    if (auto l = timeLabel()) l->setText(json::getString(info, "BabyTodayString"));
    if (auto l = birthdayLabel()) l->setText(json::getString(info, "Birthday"));
    if (auto l = heightWeight())
        l->setText(json::getString(info, "Height") + "/" + json::getString(info, "Weight"));
}

// The route takes the id from the loaded answer, not babyid, so a tap before loading or on a
// record without a usable id does nothing. With BabyId 42 it pushes "babyHome/42".
void FamilyBabyDetailViewController::babyHometap() {
    if (!babyInfo_ || !babyInfo_->contains("BabyId")) return;
    auto id = baby::wholeNumberId(*babyInfo_, "BabyId");
    if (!id) return;
    ui::Router::shared().push("babyHome/" + *id);
}

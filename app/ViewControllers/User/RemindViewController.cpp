#include "ViewControllers/User/RemindViewController.h"

#include "Reusable/API.h"
#include "Reusable/CellRow.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Invitation/InvitationRegistration.h"
#include "ViewControllers/Ranking/HappinessRankingRealTimeViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"
#include "ViewControllers/User/AvatarUpload.h"
#include "ViewControllers/User/RemindDispatch.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Router.h"
#include "webimage/ImageView+WebCache.h"

namespace {

constexpr double kTextLeft = 75;

}  // namespace

std::shared_ptr<APIRequest> RemindModel::makeRequest(const json::Value& parameters) {
    return API::Center::Notice::getRemindList(parameters);
}

void RemindModel::parse(const ApiResult& result) {
    const json::Value* list = json::member(result.result, "List");
    if (!list || !list->is_array()) return;
    for (const auto& row : *list) items().push_back(row);
}

bool RemindModel::isFinished(const ApiResult& result) {
    return offset() > json::getInt64(result.result, "Total");
}

void RemindDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    std::vector<json::Value> rows;
    if (auto paged = std::dynamic_pointer_cast<PageModel>(model())) {
        for (const auto& item : paged->items()) {
            json::Value row = item.is_object() ? item : json::Value::object();
            row["cellClass"] = "MessageCell";
            rows.push_back(std::move(row));
        }
    }
    setItems(std::move(rows));
}

bool MessageCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    if (name == "titleLabel") return !(titleLabel_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "contentLable")
        return !(contentLable_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "timeLable") return !(timeLable_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "iconImageView")
        return !(iconImageView_ = std::dynamic_pointer_cast<ui::ImageView>(view)).expired();
    return BaseTableViewCell::connectOutlet(name, view);
}

void MessageCell::awakeFromNib() {
    BaseTableViewCell::awakeFromNib();
    if (auto icon = iconImageView()) icon->setClipsToBounds(true);
    if (auto title = titleLabel()) title->setFont(gfx::Font::boldSystemFont(17));
}

void MessageCell::setInfo() {
    const json::Value& row = rowObject(info());
    const double width = bounds().size.width > 0 ? bounds().size.width : screenWidth();
    auto content = contentLable();
    gfx::TextAttributes attributes;
    attributes.font = content ? content->font() : gfx::Font::systemFont(14);
    attributes.paragraphStyle.emplace().lineSpacing = 6;
    gfx::AttributedString text(json::getString(row, "TaskName"), attributes);
    if (auto title = titleLabel()) title->setText(json::getString(row, "Title"));
    double y = 38;
    if (content) {
        content->setAttributedText(text);
        const double textWidth = width - kTextLeft - 15;
        const double height = std::max(18.0, content->sizeThatFits({textWidth, 0}).height);
        content->setFrame({kTextLeft, y, textWidth, height});
        y += height + 6;
    }
    if (auto time = timeLable()) {
        time->setText(json::getString(row, "Time"));
        time->setFrame({kTextLeft, y, width - kTextLeft - 15, 16});
    }
    if (auto icon = iconImageView()) {
        ui::setImageWithURL(icon, json::getString(row, "Icon"), nullptr);
        icon->setContentMode(ui::ContentMode::ScaleAspectFill);
    }
}

ui::Size MessageCell::sizeThatFits(ui::Size size) const {
    const ui::Size content = BaseTableViewCell::sizeThatFits(size);
    return {size.width, std::max(85.0, content.height + 12)};
}

void RemindViewController::viewDidLoad() {
    ClearableListViewController::viewDidLoad();
    setTitle("消息");
    // Rows take the height their layout gives: the measuring row-height delegate stands
    // in for the platform's automatic row height, estimated at 85.
    tableView()->setEstimatedRowHeight(85);
    setDataSource(std::make_shared<RemindDataSource>(weak_from_this()));
    addClearButton("remind.clear");
}

void RemindViewController::registerCell() {
    tableView()->registerNib("MessageCell", "MessageCell");
}

void RemindViewController::didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) {
    ClearableListViewController::didSelectObject(object, indexPath);
    info = object;
    const RemindAction action = remindActionForRow(info);
    auto nav = navigationController();
    switch (action.target) {
        case RemindTarget::None:
            return;
        case RemindTarget::InvitationHub: {
            // The relative's page built next under the hub takes these over.
            userDefaults().setString("retationId", action.relationId);
            userDefaults().setString("retationName", action.relationName);
            if (nav) nav->pushViewController(makeInvitationFamilyViewController(), true);
            return;
        }
        case RemindTarget::RecordSend: {
            if (auto growth = composer::makeGrowthComposerFor({objectRow(info)}, 0)) present(growth, true);
            return;
        }
        case RemindTarget::BabyHome:
            ui::Router::shared().push(action.route);
            return;
        case RemindTarget::AcceptInvitation:
        case RemindTarget::FamilyInformation: {
            auto page = std::make_shared<RelationshipSettingViewController>(
                action.target == RemindTarget::AcceptInvitation ? RelataionSetting::AcceptInvitation
                                                                : RelataionSetting::FamilyInformation);
            page->fid = action.fid;
            if (nav) nav->pushViewController(page, true);
            return;
        }
        case RemindTarget::DatedRanking: {
            auto ranking = HappinessRankingRealTimeViewController::make(action.rankingIndex, action.date);
            if (nav && ranking) nav->pushViewController(ranking, true);
            return;
        }
    }
}

void RemindViewController::clearDidTap() {
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    sheet->addAction({"清空所有消息", ui::AlertActionStyle::Destructive,
                      [weak = fnd::weakFrom(this)](const ui::AlertAction&) {
                          API::Center::Notice::clearNotice({{"type", "1"}})
                              ->perform(
                                  [weak](const ApiResult&) {
                                      auto self = weak.lock();
                                      if (!self) return;
                                      self->setDataSource(
                                          std::make_shared<RemindDataSource>(self->weak_from_this()));
                                      self->tableView()->reloadData();
                                      if (auto clear = self->clearButton()) clear->setEnabled(false);
                                  },
                                  [weak](const APIError& failure) {
                                      if (!weak.lock()) return;
                                      avatar::showFailure(failure);
                                  });
                      }});
    sheet->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
    present(sheet, true);
}

void registerMessageCellNib() {
    ui::Nib::registerNib("MessageCell", [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
        const double width = screenWidth();
        auto cell = ui::make<MessageCell>();
        cell->setFrame({0, 0, width, 85});
        cell->setBackgroundColor(ui::Color::white());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
        auto icon = ui::make<ui::ImageView>(ui::Rect{15, 14, 48, 48});
        icon->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
        icon->layer().cornerRadius = 24;
        auto title = ui::make<ui::Label>(ui::Rect{kTextLeft, 12, width - kTextLeft - 15, 22});
        title->setTextColor(ui::Color::fromHex(color333333));
        auto content = ui::make<ui::Label>(ui::Rect{kTextLeft, 38, width - kTextLeft - 15, 18});
        content->setFont(gfx::Font::systemFont(14));
        content->setTextColor(ui::Color::fromHex(color808080));
        content->setNumberOfLines(0);
        auto time = ui::make<ui::Label>(ui::Rect{kTextLeft, 60, width - kTextLeft - 15, 16});
        time->setFont(gfx::Font::systemFont(12));
        time->setTextColor(ui::Color::fromHex(colorC6C6C6));
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{icon, title, content, time})
            cell->contentView()->addSubview(view);
        nib.connect(*cell, "titleLabel", title);
        nib.connect(*cell, "contentLable", content);
        nib.connect(*cell, "timeLable", time);
        nib.connect(*cell, "iconImageView", icon);
        return {cell};
    });
    registerCellClass<MessageCell>("MessageCell");
}

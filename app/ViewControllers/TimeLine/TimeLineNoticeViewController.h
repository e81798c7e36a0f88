// The notices list "消息": who liked or commented on the family's records, for the
// whole family circle (`type` 3) or one child's records (`type` 2, "babyid" in
// `param`). A row opens its record in the single-record detail screen (answering the
// comment for a comment notice), its avatar the relative's page; "清空" deletes all
// notices of the kind after a confirmation. A child's list posts "tipChange" after
// each page that leaves notices. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "Reusable/ModelController/PageModel.h"
#include "ViewControllers/User/ClearableListViewController.h"
#include "graphics/AttributedString.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

inline constexpr const char* kTipChangeNotification = "tipChange";

// How one notice row is drawn, decided from the row alone.
struct NoticeDrawing {
    std::string name;
    std::string avatarURL;
    bool textRecord = false;  // "ShareType" 1: the record's text, else its picture
    std::string shareText;    // face text, when textRecord
    std::string pictureURL;   // when not textRecord
    bool like = false;        // "NoticeType" 1: the heart alone
    std::string comment;      // face text, when not a like
    std::string time;
};
NoticeDrawing noticeDrawing(const json::Value& row);

class TimeLineNoticeModel : public PageModel {
public:
    std::shared_ptr<APIRequest> makeRequest(const json::Value& parameters) override;
    void parse(const ApiResult& result) override;
    bool isFinished(const ApiResult& result) override;
};

class TimeLineNoticeDataSource : public BaseListTableViewDataSource {
public:
    using BaseListTableViewDataSource::BaseListTableViewDataSource;
    std::shared_ptr<Model> createModel() override { return std::make_shared<TimeLineNoticeModel>(); }
    // After a later page only the page's notices are added to the rows already made.
    void tableViewWithDidLoadModel(ui::TableView& tableView) override;
    // How many rows the last update kept from before (the rest are the page's): none when the
    // rows were all made anew.
    std::optional<std::size_t> keptRows() const { return keptRows_; }

private:
    std::optional<std::size_t> keptRows_;
};

class TimeLineNoticeCell : public BaseTableViewCell {
public:
    std::string className() const override { return "TimeLineNoticeCell"; }
    std::shared_ptr<ui::Button> avaterBtn() const { return avaterBtn_.lock(); }
    std::shared_ptr<ui::ImageView> picImageView() const { return picImageView_.lock(); }
    std::shared_ptr<ui::Label> nameLabel() const { return nameLabel_.lock(); }
    std::shared_ptr<ui::Label> timeLabel() const { return timeLabel_.lock(); }
    std::shared_ptr<ui::Label> commentLabel() const { return commentLabel_.lock(); }
    std::shared_ptr<ui::Label> shareLabel() const { return shareLabel_.lock(); }
    std::shared_ptr<ui::ImageView> avaterImageView() const { return avaterImageView_.lock(); }

    void setInfo() override;
    void awakeFromNib() override;
    virtual void avaterDidTap();
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    ui::Size sizeThatFits(ui::Size size) const override;

    // The notice line: the heart alone for a like, else the comment's face text.
    static gfx::AttributedString noticeText(const NoticeDrawing& drawing, const gfx::Font& font);

private:
    std::weak_ptr<ui::Button> avaterBtn_;
    std::weak_ptr<ui::ImageView> picImageView_;
    std::weak_ptr<ui::Label> nameLabel_;
    std::weak_ptr<ui::Label> timeLabel_;
    std::weak_ptr<ui::Label> commentLabel_;
    std::weak_ptr<ui::Label> shareLabel_;
    std::weak_ptr<ui::ImageView> avaterImageView_;
};

class TimeLineNoticeViewController : public ClearableListViewController {
public:
    std::string className() const override { return "TimeLineNoticeViewController"; }

    std::int64_t type = 2;

    void viewDidLoad() override;
    void registerCell() override;
    std::string emptyTitleString() override { return "暂无消息"; }
    void modelDidFinishLoad(Model& model) override;
    void didSelectObject(const json::Value& object, const ui::IndexPath& indexPath) override;
    void clearDidTap() override;

protected:
    // A later page's rows are inserted below those shown, which keep their cells and heights.
    void showLoadedRows(Model& model) override;
};

void registerTimeLineNoticeNib();

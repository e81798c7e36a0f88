// The family timeline screen ("亲友圈"): the records of every child the member is related to,
// merged with the member's unsent local records, with the comment bar; in its second mode
// (`type` 1) the detail of one record ("详情"). It follows the local database so that a record
// the member just composed shows at once and its time line follows the upload. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Reusable/Comment.h"
#include "Reusable/Feed.h"
#include "ViewControllers/TimeLine/ASTextInputViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewDelegate.h"
#include "db/Database.h"
#include "db/Results.h"
#include "ui/ImageView.h"

class TimeLineCellNode;
class TimeLineDetailCellNode;
class TimeLineDataSource;
class TimeLineHeaderView;

class ImagePickerControllerDelegate;

class TimeLineViewController : public ASTextInputViewController {
public:
    static constexpr const char* kTitleFeed = "亲友圈";
    static constexpr const char* kTitleDetail = "详情";
    static constexpr const char* kNoNetwork = "无法连接到网络，请稍后重试";
    static constexpr const char* kFirstCommentHint = "增加评论，小孩成长值会增加哦！";
    static constexpr const char* kCommentPlaceholder = "评论";
    // Tries of a time-line redraw whose row is not a feed row yet, 0.3 s apart.
    static constexpr int kUpdateRetryLimit = 10;

    TimeLineViewController();
    ~TimeLineViewController() override;
    std::string className() const override { return "TimeLineViewController"; }

    std::shared_ptr<TimeLineViewController> listVc() const { return listVc_; }
    void setListVc(std::shared_ptr<TimeLineViewController> vc) { listVc_ = std::move(vc); }
    std::int64_t commentIndex() const { return commentIndex_; }
    void setCommentIndex(std::int64_t i) { commentIndex_ = i; }
    const std::shared_ptr<Comment>& replyComment() const { return replyComment_; }
    void setReplyComment(std::shared_ptr<Comment> c) { replyComment_ = std::move(c); }
    std::shared_ptr<TimeLineCellNode> addCommentCell() const { return addCommentCell_.lock(); }
    void setAddCommentCell(std::weak_ptr<TimeLineCellNode> c) { addCommentCell_ = std::move(c); }
    std::shared_ptr<TimeLineDetailCellNode> addDetailCommentCell() const {
        return addDetailCommentCell_.lock();
    }
    void setAddDetailCommentCell(std::weak_ptr<TimeLineDetailCellNode> c) {
        addDetailCommentCell_ = std::move(c);
    }
    std::int64_t type() const { return type_; }
    void setType(std::int64_t t) { type_ = t; }
    std::int64_t shareid() const { return shareid_; }
    void setShareid(std::int64_t id) { shareid_ = id; }
    bool isRefreshing() const { return isRefreshing_; }
    bool startRefreshing() const { return startRefreshing_; }
    const std::shared_ptr<ui::ImageView>& timeLineReflashImageView() const {
        return timeLineReflashImageView_;
    }

    std::shared_ptr<TimeLineDataSource> timeLineDataSource() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool needLoadMore() override { return type_ == 0; }
    void setupTopRefreshControl() override {}
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void loadMoreControlDidLoadMore(UILoadMoreControl& control) override;
    void updateTableView() override;
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override;
    void asDidSelect(const std::any& object, const ui::IndexPath& indexPath) override;
    void showLoading() override;

    virtual void backDidTap();
    virtual void moreDidTap();
    virtual void proccessRowInsert();
    virtual void photoDidTap();
    virtual void createTimeLineReflashImageView();
    virtual void startRotate();
    virtual void endRotate();
    virtual void dataBaseInsert(std::size_t index);
    virtual void reloadRow(const ui::IndexPath& indexPath);
    virtual void dataBaseUpdate(std::vector<std::size_t> modifications);

    // Opens the comment bar for `entry`, shown by `cell`, optionally as a reply.
    void openCommentInput(const std::shared_ptr<Feed>& entry, const std::shared_ptr<TimeLineCellNode>& cell,
                          std::int64_t row);
    // Hides the bar and the keyboard (feed mode hides the bar).
    void closeCommentInput(bool animated);
    // Sends the typed comment for the record the bar was opened for.
    virtual void sendCommend();
    void didPressRightButton() override;
    bool canPressRightButton() const override;

    // The header container built from the first page (cover, avatar, name, notice tip).
    virtual std::shared_ptr<ui::View> createHeader();
    const std::shared_ptr<TimeLineHeaderView>& timeLineHeader() const { return timeLineHeader_; }
    virtual void tipDidTap();
    virtual void toUserPage();
    // The photo picker for a new record (the camera button sends its usage event).
    void presentPhotoPicker(bool fromCameraButton);
    // The photos picked for a new record: the composer, 0.3 s later.
    virtual void imagePickerDidFinishPicking(const std::vector<std::string>& assets);
    // A record deleted on the server: its row leaves the list (the empty row when it was the last).
    void removeRecordRow(TimeLineCellNode& cell, std::int64_t shareId);
    // The pull-down spinner following a pull, and letting go.
    void followPull(const timeline::SpinnerPlacement& placement);
    void endPull();
    // The top of the screen's view in the window: 0 under a translucent bar, the bar's bottom
    // under an opaque one.
    double viewTop() const;
    void didTapScrollView(ui::GestureRecognizer& gesture) override;
    void dismissKeyboard(bool animated) override;
    void setTextInputbarHidden(bool hidden, bool animated = false) override;
    bool textViewShouldChange(const std::string& replacement);
    bool textViewShouldChangeTextInRange(ui::TextView& textView, gfx::Range range,
                                         const std::string& replacement) override {
        (void)textView;
        (void)range;
        return textViewShouldChange(replacement);
    }
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;

    // The record the bar was opened for, captured when it opened.
    std::shared_ptr<Feed> commentedEntry() const { return commentedEntry_.lock(); }

private:
    // The resting spinner behind the bar, wherever the view starts.
    void placeRestingSpinner();
    void databaseChanged(const db::Results& results, const db::ResultsChange& change);
    void runUpdate(const std::vector<std::size_t>& modifications, int triesLeft);

    std::shared_ptr<TimeLineViewController> listVc_;
    std::int64_t commentIndex_ = 0;
    std::shared_ptr<Comment> replyComment_;
    std::weak_ptr<TimeLineCellNode> addCommentCell_;
    std::weak_ptr<TimeLineDetailCellNode> addDetailCommentCell_;
    std::int64_t type_ = 0;
    std::int64_t shareid_ = 0;
    std::shared_ptr<ui::ImageView> timeLineReflashImageView_;
    bool isRefreshing_ = false;
    bool startRefreshing_ = false;
    std::optional<db::NotificationToken> notificationToken_;
    std::weak_ptr<Feed> commentedEntry_;
    std::shared_ptr<TimeLineHeaderView> timeLineHeader_;
    std::vector<fnd::ObserverToken> observers_;
    std::shared_ptr<ImagePickerControllerDelegate> pickerDelegate_;  // the picker holds it weakly
};

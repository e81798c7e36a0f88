// A child's own page (`type` 0): the header with cover, avatar, age, height and weight, counts,
// rank, like, notice tip and record shortcuts above the child's records, newest first and grouped
// by day, from the server's feed and the records still waiting on this device; and the same page
// as the detail of one record (`type` 1). It follows the local database and the app's
// notifications while it lives, takes comments, likes the child, reminds relatives to record and
// shows its first-use guides once. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Picker/AssetModel.h"
#include "Reusable/Comment.h"
#include "Reusable/Feed.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeRowPage.h"
#include "ViewControllers/TimeLine/ASTextInputViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendTypes.h"
#include "db/Database.h"
#include "db/Results.h"
#include "ui/ActivityIndicator.h"
#include "ui/CircleChart.h"
#include "ui/Label.h"
#include "ui/Router.h"
#include "ui/TableView.h"

class BabyHomeDataSource;
class BabyHomeHeaderView;
class BabyHomeModel;
class ImagePickerControllerDelegate;

class BabyHomeViewController : public ASTextInputViewController,
                               public BabyHomeRowPage,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    static constexpr const char* kTitleDetail = "详情";
    static constexpr const char* kFirstCommentHint = "增加评论，小孩成长值会增加哦！";
    static constexpr const char* kCommentHint = "爱我你就夸夸我^_^";
    static constexpr const char* kGuideShownKey = "babyHomeShowGuidView";
    // Tries of a row redraw whose node is not there yet, 0.3 s apart.
    static constexpr int kUpdateRetryLimit = 10;

    BabyHomeViewController();
    // The route constructor: "babyid" from the route's values.
    explicit BabyHomeViewController(const ui::RouteParameters& values);
    ~BabyHomeViewController() override;
    std::string className() const override { return "BabyHomeViewController"; }

    // --- state ---------------------------------------------------------------------------
    std::int64_t type() const override { return type_; }
    void setType(std::int64_t t) { type_ = t; }
    const std::shared_ptr<Comment>& replyComment() const { return replyComment_; }
    void setReplyComment(std::shared_ptr<Comment> c) override { replyComment_ = std::move(c); }
    std::vector<ui::IndexPath>& moveRecord() { return moveRecord_; }
    std::shared_ptr<BabyHomeCellNode> addCommentCell() const { return addCommentCell_.lock(); }
    void setAddCommentCell(std::weak_ptr<BabyHomeCellNode> c) override { addCommentCell_ = std::move(c); }
    std::shared_ptr<BabyHomeDetailCellNode> addDetilCommentCell() const {
        return addDetilCommentCell_.lock();
    }
    void setAddDetilCommentCell(std::weak_ptr<BabyHomeDetailCellNode> c) override {
        addDetilCommentCell_ = std::move(c);
    }
    std::int64_t commentIndex() const { return commentIndex_; }
    // A row opening the input names its record by its row: an earlier opener's record is let go.
    void setCommentIndex(std::int64_t i) override {
        commentIndex_ = i;
        commentedFeed_.reset();
    }

    // --- what the rows reach --------------------------------------------------------------
    ASTextInputViewController& rowPageController() override { return *this; }
    std::shared_ptr<ui::Button> happyBtn() override;
    std::vector<std::shared_ptr<Feed>>& feeds() override;
    std::vector<json::Value>* modelItems() override;
    void refreshListPage() override {
        if (listVc_) listVc_->refresh();
    }
    void recordDeletedOnServer() override;
    const std::shared_ptr<BabyHomeViewController>& listVc() const { return listVc_; }
    void setListVc(std::shared_ptr<BabyHomeViewController> vc) { listVc_ = std::move(vc); }
    bool isInView() const { return isInView_; }
    bool scrollToRow() const { return scrollToRow_; }
    bool dragging = false;
    bool triggered = false;
    bool correctPosition = false;
    double alphaValue = 0.0;
    bool needResetTransform = false;
    bool showZanGuidView = false;
    std::int64_t zanStatus = 0;
    const std::vector<json::Value>& familyListArray() const { return familyListArray_; }
    bool remarkTableViewIsShow() const { return remarkTableViewIsShow_; }
    const std::shared_ptr<ui::View>& maskView() const { return maskView_; }
    const std::shared_ptr<ui::Label>& remarkTitleLabel() const { return remarkTitleLabel_; }
    const std::shared_ptr<ui::TableView>& remarkTableView() const { return remarkTableView_; }
    const std::shared_ptr<BabyHomeHeaderView>& babyHomeHeader() const { return babyHomeHeader_; }
    // The title area, made on first use.
    std::shared_ptr<ui::View> titleView();
    std::shared_ptr<ui::Label> currentTitleLabel();
    std::shared_ptr<ui::CircleChart> loadCircleView();
    std::shared_ptr<ui::ActivityIndicator> loadingView();

    // The child's id as the page keeps it (text), empty when it has none.
    std::string babyId();
    std::shared_ptr<BabyHomeDataSource> babyHomeDataSource() const;
    std::shared_ptr<BabyHomeModel> babyHomeModel() const;

    // --- life ----------------------------------------------------------------------------
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool needLoadMore() override { return type_ == 0; }
    void setupTopRefreshControl() override {}
    std::shared_ptr<BaseTableViewDelegate> createDelegate() override;
    void loadMoreControlDidLoadMore(UILoadMoreControl& control) override;
    // The feed's end also reaches a footer that has not loaded a page yet (one made for the
    // stored first page, before the network's first page said the feed is whole).
    void endLoadingWithFull(bool full) override;
    void updateTableView() override;
    // A reload asked for while a load is under way is made once that load has ended: the answer
    // under way may be older than the change the reload was asked for (an edit posted meanwhile).
    void refresh() override;
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override;
    void handleErrorWhenContentAvailable(const fnd::Error& error) override;
    void asDidSelect(const std::any& object, const ui::IndexPath& indexPath) override;
    void showLoading() override;

    // --- local records ---------------------------------------------------------------------
    virtual void dataBaseInsert(std::size_t index, const std::string& babyid);
    virtual void dataBaseUpdate(std::vector<std::size_t> indices, const std::string& babyid);
    virtual void reloadRow(const ui::IndexPath& indexPath);
    // A record deleted elsewhere: its row leaves the list.
    void removeDeletedRows();
    // A record the page shows was stored just now (the first save of an edit of a posted record,
    // whose row came from the server): the row shows the stored record from now on.
    void takeStoredRecord(std::size_t row, const std::shared_ptr<Feed>& stored);

    // --- notifications and header actions ---------------------------------------------
    virtual void refreshWithBabyId(const fnd::Notification& notification);
    virtual void babyHeaderUpdate(const fnd::Notification& notification);
    virtual void tipChange(const fnd::Notification& notification);
    virtual void tipDidTap();
    virtual void avaterBtnAction();
    virtual void cancelDidTap();
    // The detail page of a posted record, opened from this page (which it refreshes after a comment).
    virtual void openDetail(const std::shared_ptr<Feed>& feed);
    virtual std::shared_ptr<ui::View> createHeader();

    // --- reminding relatives, shortcuts, more ----------------------------------------------
    virtual void initRemarkTableView();
    virtual void animationRemarkTableVie(bool show);
    virtual void maskviewTapAction();
    virtual void hurryUpBtnAction();
    virtual void showActionSheet();
    virtual void showPickerView();
    virtual void sendBabyFeed();
    virtual void sendFirst();
    virtual void sendRecord();
    virtual void moreDidTap();
    // The record composer for the picked photos, 0.3 s later (the photo picker's result).
    void openComposerWithAssets(const std::vector<PickerAsset>& assets);

    // --- navigation bar and guides ----------------------------------------------------------
    virtual void setupNavBar();
    virtual void restoreNavBar();
    virtual void showRecordGudiView();
    virtual void removeGuidView();
    // The scroll effects of the list (BabyHomeDelegate).
    void applyScroll(double offsetY);

    // --- comment input and child like --------------------------------------------------------
    // A row opens the input for its record (a reply when `reply` is set).
    void openCommentInput(const std::shared_ptr<Feed>& feed, const std::shared_ptr<nodes::CellNode>& row,
                          std::shared_ptr<Comment> reply);
    virtual void sendCommend();
    bool isSendingComment() const { return sendingComment_; }
    void didPressRightButton() override;
    bool canPressRightButton() const override;
    void didTapScrollView(ui::GestureRecognizer& gesture) override;
    void dismissKeyboard(bool animated) override;
    bool textViewShouldChangeTextInRange(ui::TextView& textView, gfx::Range range,
                                         const std::string& replacement) override;
    void textViewDidBeginEditing(ui::TextView& textView) override;
    void textViewDidChange(ui::TextView& textView) override;
    virtual void zanButtonAction(const std::shared_ptr<ui::Button>& button);
    virtual void requestZan();

    // --- the relatives list (remarkTableView) ---------------------------------------------
    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

private:
    // Takes a guide of this page off the window and ends its chain (the key is stored: it does
    // not come again); false when none showed.
    bool closeGuide();
    void observeNotifications();
    void observeDatabase(const std::string& babyid);
    void databaseChanged(const db::ResultsChange& change, const std::string& babyid);
    void runUpdate(const std::vector<std::size_t>& indices, const std::string& babyid, int triesLeft);
    void refreshIfAskedWhileLoading();
    void removeRemindViews();
    // The child row the composers are preset with; none in detail mode.
    std::optional<ChildRow> composerChild();
    std::shared_ptr<BabyHomeHeaderView> shownHeader();
    // A first-use guide over `control` (its tap area as given when the control is not shown).
    void showGuideOn(const std::string& image, const gfx::Rect& tapArea,
                     const std::shared_ptr<ui::View>& control);

    std::int64_t type_ = 0;
    std::shared_ptr<Comment> replyComment_;
    std::vector<ui::IndexPath> moveRecord_;
    std::weak_ptr<BabyHomeCellNode> addCommentCell_;
    std::weak_ptr<BabyHomeDetailCellNode> addDetilCommentCell_;
    std::int64_t commentIndex_ = 0;
    std::vector<json::Value> familyListArray_;
    std::shared_ptr<BabyHomeViewController> listVc_;
    std::optional<db::NotificationToken> notificationToken_;
    std::string observedBabyId_;
    bool isInView_ = true;
    bool scrollToRow_ = false;
    bool refreshAgain_ = false;
    std::shared_ptr<ui::View> maskView_;
    std::shared_ptr<ui::TableView> remarkTableView_;
    std::shared_ptr<ui::Label> remarkTitleLabel_;
    bool remarkTableViewIsShow_ = false;
    std::shared_ptr<BabyHomeHeaderView> babyHomeHeader_;
    std::shared_ptr<ui::CircleChart> loadCircleView_;
    std::shared_ptr<ui::ActivityIndicator> loadingView_;
    std::shared_ptr<ui::Label> currentTitleLabel_;
    std::shared_ptr<ui::View> titleView_;
    // The record the input was opened for, taken when it opened.
    std::weak_ptr<Feed> commentedFeed_;
    bool sendingComment_ = false;
    bool guideOnScreen_ = false;
    // The photo picker's delegate: hands the picked photos to openComposerWithAssets.
    std::shared_ptr<ImagePickerControllerDelegate> pickerDelegate_;
    std::vector<fnd::ObserverToken> observers_;
    std::vector<std::shared_ptr<Feed>> noFeeds_;
};

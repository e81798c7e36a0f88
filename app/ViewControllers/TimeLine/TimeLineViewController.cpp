/*
 * Runs a scrolling list of Feed records, either the whole feed (type_ 0) or one record's detail
 * (type_ 1). Rows are drawn from the data source's feeds() vector, which page loads, database
 * insertions and row removal all change, so code that inserts rows first compares the table's
 * count with the vector and reloads when they disagree. A pull goes from followPull to endPull,
 * startRotate, refresh and endRotate, sharing startRefreshing_ and isRefreshing_. For comments in
 * the feed, openCommentInput stores the record and its cell, and sendCommend posts against them.
 */
#include "ViewControllers/TimeLine/TimeLineViewController.h"

#include <cmath>

#include "AppDelegate.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PickedPhotos.h"
#include "Reusable/API.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/String+Emoji.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Base/UITextView+Emoji.h"
#include "Reusable/Constants.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Share.h"
#include "ViewControllers/RecordRows/MemberPage.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "ViewControllers/TimeLine/CommentBar.h"
#include "ViewControllers/TimeLine/TimeLineCellNode.h"
#include "ViewControllers/TimeLine/TimeLineDataSource.h"
#include "ViewControllers/TimeLine/TimeLineDetailCellNode.h"
#include "ViewControllers/TimeLine/TimeLineHeaderView.h"
#include "ViewControllers/TimeLine/TimeLineMerge.h"
#include "ViewControllers/TimeLine/TimeLineModel.h"
#include "ViewControllers/TimeLine/TimeLineScreens.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"
#include "ViewControllers/TimeLine/TimeLineViewDelegate.h"
#include "foundation/Dispatch.h"
#include "log/Log.h"
#include "photos/PhotoLibrary.h"
#include "services/Analytics.h"
#include "ui/Animation.h"
#include "ui/Hud.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Screen.h"
#include "webimage/ImageView+WebCache.h"

namespace {

// True for an empty string as well, because no character outside the set is found. It guards both
// the comment text and the cover address.
bool blankText(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

TimeLineViewController::TimeLineViewController() = default;

// The observers and the database watch hold the screen weakly, so they don't keep it alive; their
// registrations are given up here. The token is empty if the watch could not be started.
TimeLineViewController::~TimeLineViewController() {
    VLOG_DEBUG("deinit TimeLineViewController");
    observers_.clear();
    if (notificationToken_) notificationToken_->stop();
}

// Null when no data source is set yet or it is of another type, which is why callers test the
// result before using it.
std::shared_ptr<TimeLineDataSource> TimeLineViewController::timeLineDataSource() const {
    return std::dynamic_pointer_cast<TimeLineDataSource>(dataSourceAs());
}

void TimeLineViewController::viewDidLoad() {
    ASTextInputViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    // shared_from_this needs the screen to be owned by a shared_ptr already, so the view must not
    // be loaded from the constructor or for a stack object.
    std::weak_ptr<TimeLineViewController> weak =
        std::static_pointer_cast<TimeLineViewController>(shared_from_this());
    for (const char* name : {"refuseBabyHome", "userChange", "firendsChange"}) {
        observers_.push_back(
            fnd::NotificationCenter::defaultCenter().addObserver(name, [weak](const fnd::Notification&) {
                if (auto self = weak.lock()) self->refresh();
            }));
    }
    tableViewAs()->view()->setBackgroundColor(ui::Color::white());
    commentbar::setUpBar(*this, "timeLine");
    if (type_ == 1) {
        setTitle(kTitleDetail);
        // loadMoreControlDidLoadMore passes this same param() to the model, so shareid_ has to be
        // set before the view loads.
        param()["shareid"] = shareid_;
        tableViewAs()->view()->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
        textView()->setPlaceholder(commentbar::firstCommentHintDue() ? kFirstCommentHint
                                                                     : kCommentPlaceholder);
        // Set last so that a reply's placeholder replaces the general one chosen just above.
        if (replyComment_) textView()->setPlaceholder(commentbar::replyPlaceholder(*replyComment_));
    } else {
        // In the feed the comment bar stays hidden until openCommentInput shows it for a chosen
        // record; the detail screen leaves it visible.
        ui::TextInputViewController::setTextInputbarHidden(true, false);
        setTitle(kTitleFeed);
        ToolUntil::setBarButtonItem(
            false, gfx::Image::named("FamilyCamera"), weak,
            [weak] {
                if (auto self = weak.lock()) self->moreDidTap();
            },
            ImageRenderingMode::AlwaysTemplate, 0, navigationItem());
        // back() relies on the call above having added its button; on an empty list it would be
        // undefined behaviour. The same holds for the left side below.
        navigationItem().rightBarButtonItems.back()->setAccessibilityIdentifier("timeLine.camera");
        ToolUntil::setBarButtonItem(
            true, gfx::Image::named("backArrow"), weak,
            [weak] {
                if (auto self = weak.lock()) self->backDidTap();
            },
            ImageRenderingMode::AlwaysTemplate, -10, navigationItem());
        navigationItem().leftBarButtonItems.back()->setAccessibilityIdentifier("timeLine.back");
    }
    // createHeader loads this nib by name once the first page arrives, so it has to be known
    // before any load can finish.
    if (!ui::Nib::exists(kTimeLineHeaderViewNib)) TimeLineHeaderView::registerNibs();
    setDataSourceAs(std::make_shared<TimeLineDataSource>(
        std::static_pointer_cast<TimeLineViewController>(shared_from_this())));
    setupTopRefreshControl();
    createTimeLineReflashImageView();

    if (auto handle = database()) {
        // dataBaseInsert and runUpdate run this same query again and look records up by the
        // indexes the watch reports. The three query strings must stay identical, or an index
        // would name a different record.
        auto results = handle->objects<Feed>("share.sync == 1");
        if (results.ok()) {
            auto token =
                results.value().observe([weak](const db::Results& r, const db::ResultsChange& change) {
                    if (auto self = weak.lock()) self->databaseChanged(r, change);
                });
            if (token.ok()) {
                // Kept as a member so the destructor can stop the watch. If the watch fails to
                // start, the screen still works from the model and simply gets no database
                // changes.
                notificationToken_.emplace(std::move(token.value()));
            } else {
                VLOG_ERROR("feed database watch not started: {}", token.error().message);
            }
        }
    }
}

void TimeLineViewController::viewWillAppear(bool animated) {
    ASTextInputViewController::viewWillAppear(animated);
    setTitle(type_ != 0 ? kTitleDetail : kTitleFeed);
    setAutomaticallyAdjustsScrollViewInsets(true);
    placeRestingSpinner();
}

void TimeLineViewController::viewDidAppear(bool animated) {
    ASTextInputViewController::viewDidAppear(animated);
    // Placed a second time because viewTop gives 0 while the view has no window; by now it is in
    // one and the real offset can be used.
    placeRestingSpinner();
}

void TimeLineViewController::viewWillDisappear(bool animated) {
    ASTextInputViewController::viewWillDisappear(animated);
    dismissKeyboard(false);
    // The detail screen is left out because its bar is a permanent part of the page.
    if (type_ == 0) setTextInputbarHidden(true, true);
}

void TimeLineViewController::viewDidDisappear(bool animated) {
    ASTextInputViewController::viewDidDisappear(animated);
    dismissKeyboard(true);
    if (type_ == 0) setTextInputbarHidden(true, true);
}

// The delegate gets a weak pointer, so handing it the screen adds no owner.
std::shared_ptr<BaseTableViewDelegate> TimeLineViewController::createDelegate() {
    return std::make_shared<TimeLineViewDelegate>(std::weak_ptr<ui::ViewController>(weak_from_this()));
}

// Logs and does nothing else, so no loading view is put up from here.
void TimeLineViewController::showLoading() {
    VLOG_DEBUG("showLoading()");
}

// Goes to the bottom of the navigation stack rather than one step back, so screens in between are
// dropped as well.
void TimeLineViewController::backDidTap() {
    if (auto nav = navigationController()) nav->popToRootViewController(true);
}

// Asks for the next page unless a load is already showing. The row count before the load is stored
// as the start row, and updateTableView later inserts from there up to the new size, so it must be
// recorded before load is called.
void TimeLineViewController::loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) {
    if (placeholderStates()->currentState() == ui::PlaceholderState::Loading) return;
    beginLoadingState();
    auto source = timeLineDataSource();
    setStartRow(source ? static_cast<std::int64_t>(source->feeds().size()) : 0);
    if (auto m = model()) m->load(0, true, param());
}

// Shows the loaded rows either by appending or by a full reload. Appending is for later pages of
// the feed: with a limit of 20, an offset of 20 reloads while 40 appends.
void TimeLineViewController::updateTableView() {
    auto source = timeLineDataSource();
    if (!source) return;
    auto page = std::dynamic_pointer_cast<PageModel>(source->model());
    if (!page) return;
    auto table = tableViewAs();
    if (page->offset() > page->limit() && type_ == 0) {
        const auto rows = static_cast<std::int64_t>(source->feeds().size());
        // The load brought no new rows, so the table already shows everything.
        if (startRow() >= rows) return;
        // Pending updates are committed first, so that the row count compared next is the settled
        // one.
        table->waitUntilAllUpdatesAreCommitted();
        // Rows changed under the page (a database insertion, a deletion): the batch would not add up.
        if (table->numberOfRows(0) != startRow()) {
            table->reloadData();
            placeLoadMoreFooter();
            return;
        }
        std::vector<ui::IndexPath> paths;
        // With a start row of 20 and 38 feeds this gives paths 20 to 37, the 18 new rows. The
        // table's old count plus the inserted paths has to equal the data source's count, or the
        // batch is rejected.
        for (auto r = startRow(); r < rows; ++r) paths.push_back(ui::IndexPath::forRow(r, 0));
        table->performBatchUpdates([&] { table->insertRows(paths, ui::TableViewRowAnimation::None); });
        table->waitUntilAllUpdatesAreCommitted();
        return;
    }
    table->reloadData();
    placeLoadMoreFooter();
}

void TimeLineViewController::modelDidFinishLoad(Model& model) {
    ASTextInputViewController::modelDidFinishLoad(model);
    std::weak_ptr<TimeLineViewController> weak =
        std::static_pointer_cast<TimeLineViewController>(shared_from_this());
    // The spinner turns for half a second more even when the answer is quick. endRotate then takes
    // another 0.4 seconds before it clears the refresh flags, and until then a new pull is
    // ignored.
    dispatch::main().after(0.5, [weak] {
        if (auto self = weak.lock()) self->endRotate();
    });
    proccessRowInsert();
    auto page = dynamic_cast<PageModel*>(&model);
    auto source = timeLineDataSource();
    // The header is rebuilt for the first page of the feed, when the offset is 0 or equal to the
    // limit. With a limit of 20, the page that leaves the offset at 40 keeps the header already in
    // place.
    if (source && source->hasContent() && page && type_ == 0 &&
        (page->offset() == page->limit() || page->offset() == 0)) {
        tableViewAs()->view()->setTableHeaderView(createHeader());
    }
    // Drops a closing footer left from an earlier, complete list. It doesn't undo the footer just
    // set by proccessRowInsert, which needs a finished model.
    if (page && !page->finished()) tableViewAs()->view()->setTableFooterView(nullptr);
    auto app = AppDelegate::shared();
    if (app && app->feedNoitceData) {
        // Keys can be set on an object, so any other kind of value is replaced by an empty one.
        // Num is left alone here: createHeader and tipDidTap look after it.
        if (!app->feedNoitceData->is_object()) app->feedNoitceData = json::Value::object();
        (*app->feedNoitceData)["IsNew"] = "0";
        (*app->feedNoitceData)["AvartarUrl"] = "";
        app->refreshDiscoverTabbarItemNotice();
    }
}

// On the detail screen, code 201 leaves an error view without its description that no longer takes
// taps, and a navigation bar without right-hand buttons. Other failures keep the usual error view.
// The spinner is sent back at once, without the half-second wait of a successful load.
void TimeLineViewController::modelDidFailLoadWithError(Model& model, const fnd::Error& error) {
    ASTextInputViewController::modelDidFailLoadWithError(model, error);
    if (type_ == 1 && error.code == 201) {
        if (auto place = std::dynamic_pointer_cast<PlaceholderView>(placeholderStates()->errorView())) {
            if (auto desc = place->tipDescLabel()) desc->setHidden(true);
            place->setUserInteractionEnabled(false);
        }
        navigationItem().rightBarButtonItems.clear();
    }
    endRotate();
}

// Brings separators and closing footer in line with the list after a page load or a database
// insertion. An empty list gets white separators, which vanish against the white background.
void TimeLineViewController::proccessRowInsert() {
    auto source = timeLineDataSource();
    auto table = tableViewAs()->view();
    if (!source || source->feeds().empty()) {
        table->setSeparatorColor(ui::Color::white());
        return;
    }
    // The detail screen has its separators switched off in viewDidLoad and has no closing footer.
    if (type_ != 0) return;
    auto page = std::dynamic_pointer_cast<TimeLineModel>(source->model());
    // The footer with its photo button marks the end of the list, so it waits until the model has
    // no more pages. A nib that fails to load just leaves the table without it.
    if (page && page->finished()) {
        auto views = ui::Nib::load(kTimeLineFooterViewNib, this);
        if (views.ok() && !views.value().empty()) {
            if (auto footer = std::dynamic_pointer_cast<TimeLineFooterView>(views.value().front())) {
                footer->setFrame({0, 0, screenWidth(), kTimeLineFooterHeight});
                std::weak_ptr<TimeLineViewController> weak =
                    std::static_pointer_cast<TimeLineViewController>(shared_from_this());
                if (auto button = footer->photoBtn()) {
                    // A fresh footer is loaded on each pass, so the action is added to a new
                    // button and one tap doesn't open several pickers.
                    button->addAction(
                        [weak](ui::Control&) {
                            if (auto self = weak.lock()) self->photoDidTap();
                        },
                        ui::ControlEvent::TouchUpInside);
                }
                table->setTableFooterView(footer);
            }
        }
    }
    table->setSeparatorColor(ui::Color::fromHex(colorE4E4E4));
}

void TimeLineViewController::asDidSelect(const std::any& /*object*/, const ui::IndexPath& /*indexPath*/) {
    closeCommentInput(true);
}

void TimeLineViewController::didTapScrollView(ui::GestureRecognizer& /*gesture*/) {
    closeCommentInput(true);
}

// Shared way out for row taps, scroll view taps and the camera button. In the feed the bar goes
// along with the keyboard; in the detail it stays.
void TimeLineViewController::closeCommentInput(bool animated) {
    dismissKeyboard(animated);
    if (type_ == 0) setTextInputbarHidden(true, animated);
}

// The faces panel is taken down before the keyboard closes, so the text view isn't left with it
// for the next time input opens. Whether it was up doesn't matter here, hence the ignored result.
void TimeLineViewController::dismissKeyboard(bool animated) {
    (void)commentbar::takeFacesDown(*this);
    ui::TextInputViewController::dismissKeyboard(animated);
}

void TimeLineViewController::setTextInputbarHidden(bool hidden, bool animated) {
    ui::TextInputViewController::setTextInputbarHidden(hidden, animated);
}

// Refreshes the bar's send state as a side effect of being asked. The answer is true even without
// text, because the right button switches the faces panel and doesn't send.
bool TimeLineViewController::canPressRightButton() const {
    commentbar::showSendState(*this);
    return true;
}

// Switches between the faces panel and the normal keyboard. takeFacesDown reports whether the
// panel was up, so a true result means this press was meant to close it. Sending goes through the
// return key in textViewShouldChange.
void TimeLineViewController::didPressRightButton() {
    auto tv = textView();
    if (commentbar::takeFacesDown(*this)) {
        // A text view that is already first responder picks up a changed input view when told to
        // reload it; without this the old panel would stay on screen.
        tv->reloadInputViews();
        return;
    }
    if (!commentbar::putFacesUp(*this)) return;
    // The panel shows in place of the keyboard, so the text view must hold the focus before its
    // input views are reloaded.
    if (!tv->isFirstResponder()) (void)tv->becomeFirstResponder();
    tv->reloadInputViews();
}

// Refused emoji input is dropped first. A lone line break sends the comment, and false keeps it
// out of the text. A pasted "a\nb" doesn't equal "\n", so it goes in with its break.
bool TimeLineViewController::textViewShouldChange(const std::string& replacement) {
    if (commentbar::refuseEmojiInput(*this, *textView(), 0.3)) return false;
    if (replacement == "\n") {
        sendCommend();
        return false;
    }
    return true;
}

void TimeLineViewController::textViewDidBeginEditing(ui::TextView& textView) {
    ASTextInputViewController::textViewDidBeginEditing(textView);
    if (type_ == 1) {
        // Brings the commented cell into view as editing starts on the detail screen; with no cell
        // set, nothing scrolls.
        if (auto cell = addDetailCommentCell()) cell->scrollRectToVisible();
    }
}

void TimeLineViewController::textViewDidChange(ui::TextView& textView) {
    // Runs before the base class so that it works with the text as it stands after the emoji are
    // dropped.
    commentbar::dropPastedEmoji(textView);
    ASTextInputViewController::textViewDidChange(textView);
}

// Remembers which record and cell the comment is for, then opens the keyboard and the bar.
// sendCommend reads both later, so a feed comment can't be sent unless this ran first.
void TimeLineViewController::openCommentInput(const std::shared_ptr<Feed>& entry,
                                              const std::shared_ptr<TimeLineCellNode>& cell,
                                              std::int64_t row) {
    commentIndex_ = row;
    addCommentCell_ = cell;
    commentedEntry_ = entry;
    (void)textView()->becomeFirstResponder();
    ui::TextInputViewController::setTextInputbarHidden(false, true);
}

// Posts the typed comment and, on success, adds it to the record and to the visible row without
// reloading the list. Blank text is ignored and leaves the keyboard open.
void TimeLineViewController::sendCommend() {
    const std::string text = textView()->text();
    if (blankText(text)) return;
    dismissKeyboard(true);
    if (type_ == 0) setTextInputbarHidden(true, true);
    auto source = timeLineDataSource();
    // The record, its row and the text are taken now: rows may move before the answer comes.
    std::shared_ptr<Feed> entry = commentedEntry_.lock();
    // The detail screen shows a single record, so its first feed stands in when none was chosen.
    // The feed has no such fallback: without a chosen record nothing is sent.
    if (!entry && type_ != 0 && source && !source->feeds().empty()) entry = source->feeds().front();
    auto record = entry ? entry->share() : nullptr;
    if (!record) {
        VLOG_WARN("comment without a record to comment on: not sent");
        return;
    }
    const std::string content = removeEmoji(emojiText(*textView()));
    json::Value params{{"itemid", record->shareId()}, {"content", text}, {"type", 1}};
    // The reply id is left out of the request altogether unless a comment is being answered.
    if (replyComment_) params["replyid"] = replyComment_->commentId();
    std::weak_ptr<TimeLineCellNode> cell = addCommentCell_;
    std::weak_ptr<TimeLineDetailCellNode> detailCell = addDetailCommentCell_;
    std::weak_ptr<TimeLineViewController> weak =
        std::static_pointer_cast<TimeLineViewController>(shared_from_this());
    // Captured by the failure handler, so the screen lives at least as long as that handler; the
    // success handler uses the weak pointer and gives up if the screen is gone.
    auto self = std::static_pointer_cast<TimeLineViewController>(shared_from_this());
    API::Common::Comment::post(params)->perform(
        [weak, entry, content, cell, detailCell](const ApiResult& result) {
            auto screen = weak.lock();
            if (!screen) return;
            if (screen->listVc_) screen->listVc_->refresh();
            auto comment = recordrows::makePostedComment(result.result, content, entry);
            // The record is changed before any row. If the append fails, rows, typed text and
            // cached text all stay as they are.
            if (!recordrows::appendComment(*entry, comment).ok()) return;
            if (screen->type_ == 0) {
                auto row = cell.lock();
                // By the time the answer comes the cell may be gone or show another record, so the
                // new comment is drawn only where the record is still the same object.
                if (row && row->feed() == entry) {
                    row->likeCommentNode()->addComment(*comment);
                    row->likeCommentNode()->setNeedsLayout();
                }
            } else if (auto row = detailCell.lock(); row && row->feed() == entry) {
                row->commentNode()->addComment(*comment);
                row->commentNode()->setNeedsLayout();
                row->backImage()->setHidden(false);
                // setNeedsLayout only marks the row, which grows on a later layout pass. The short
                // wait lets the scroll aim at the new bottom, where the added comment is.
                dispatch::main().after(0.3, [weak] {
                    if (auto s = weak.lock())
                        s->tableViewAs()->scrollToRow(ui::IndexPath::forRow(0, 0),
                                                      ui::TableViewScrollPosition::Bottom, true);
                });
            }
            if (screen->shouldClearTextAtRightButtonPress) screen->textView()->setText("");
            screen->clearCachedText();
        },
        [self](const APIError& error) {
            // The qualified name picks the base class's handling; this class's own override would
            // switch the faces panel instead.
            self->ui::TextInputViewController::didPressRightButton();
            recordrows::showFailure(error);
        });
}

// Builds the feed's table header from the nib and the model's user info and notices. A container
// is returned in every case: if the nib can't be loaded it is empty but still has the full height.
// The header is kept in timeLineHeader_ for tipDidTap.
std::shared_ptr<ui::View> TimeLineViewController::createHeader() {
    auto container = ui::make<ui::View>(ui::Rect(0, 0, screenWidth(), kTimeLineHeaderHeight));
    auto views = ui::Nib::load(kTimeLineHeaderViewNib, this);
    if (!views.ok() || views.value().empty()) return container;
    timeLineHeader_ = std::dynamic_pointer_cast<TimeLineHeaderView>(views.value().front());
    if (!timeLineHeader_) return container;
    auto header = timeLineHeader_;
    // The view sent back last ends up lowest, so the cover image lies behind the cover button and
    // both lie behind the rest.
    if (auto c = header->coverBtn()) header->sendSubviewToBack(c);
    if (auto c = header->coverImage()) header->sendSubviewToBack(c);
    header->setFrame({0, 0, screenWidth(), kTimeLineHeaderHeight});
    std::weak_ptr<TimeLineViewController> weak =
        std::static_pointer_cast<TimeLineViewController>(shared_from_this());
    if (auto tip = header->tipBtn())
        tip->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->tipDidTap();
            },
            ui::ControlEvent::TouchUpInside);
    if (auto avatar = header->avaterBtn())
        avatar->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->toUserPage();
            },
            ui::ControlEvent::TouchUpInside);
    auto source = timeLineDataSource();
    auto page = source ? std::dynamic_pointer_cast<TimeLineModel>(source->model()) : nullptr;
    if (page) {
        const auto& info = page->userInfo();
        if (auto a = header->avaterImageView()) {
            a->setClipsToBounds(true);
            ui::setImageWithURL(a, json::getString(info, "AvatarUrl"));
        }
        if (auto n = header->nameLabel()) n->setText(json::getString(info, "UserNick"));
        const std::string cover = json::getString(info, "CoverUrl");
        // A blank address skips the load and leaves the button with the picture it already has.
        if (!blankText(cover)) {
            if (auto c = header->coverBtn()) {
                if (c->imageView()) c->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
                ui::setImageWithURL(c, cover, ui::ControlState::Normal, gfx::Image::named("timeLineCover"));
            }
        }
        const auto& notice = page->notice();
        const auto count = json::getInt64(notice, "Count");
        auto app = AppDelegate::shared();
        if (count >= 1) {
            if (auto tip = header->tipBtn()) tip->setHidden(false);
            if (auto a = header->tipAvaterImageView())
                ui::setImageWithURL(a, json::getString(notice, "AvatarUrl"));
            if (auto l = header->tipLabel()) l->setText("小孩有" + std::to_string(count) + "条新消息");
            if (app && app->feedNoitceData && app->feedNoitceData->is_object()) {
                // Count is copied in the form the notice holds it, number or text, and the parsed
                // number steps in when the member can't be found.
                const json::Value* c = json::member(notice, "Count");
                (*app->feedNoitceData)["Num"] = c ? *c : json::Value(count);
            }
            if (app) app->refreshDiscoverTabbarItemNotice();
        } else {
            if (auto tip = header->tipBtn()) tip->setHidden(true);
            if (app && app->feedNoitceData && app->feedNoitceData->is_object())
                (*app->feedNoitceData)["Num"] = "0";
            if (app) app->refreshDiscoverTabbarItemNotice();
            // Without a tip, container and header shrink together: the container's height is what
            // the table reserves, and the header has to fill just that.
            container->setFrame({0, 0, screenWidth(), kTimeLineHeaderHeightWithoutTip});
            header->setFrame({0, 0, screenWidth(), kTimeLineHeaderHeightWithoutTip});
        }
    }
    container->addSubview(header);
    return container;
}

void TimeLineViewController::tipDidTap() {
    // The notices are read from here on: the discover row's and tab's count go with the tip.
    auto app = AppDelegate::shared();
    if (app && app->feedNoitceData && app->feedNoitceData->is_object()) (*app->feedNoitceData)["Num"] = "0";
    if (app) app->refreshDiscoverTabbarItemNotice();
    if (auto header = timeLineHeader_) {
        if (auto tip = header->tipBtn()) tip->setHidden(true);
    }
    auto table = tableViewAs()->view();
    if (auto container = table->tableHeaderView()) {
        container->setFrame({0, 0, screenWidth(), kTimeLineHeaderHeightWithoutTip});
        // A table view reads its header's height when the header is assigned, so the same
        // container is set again; changing the frame alone would leave the rows where they were.
        table->setTableHeaderView(container);
    }
    if (auto nav = navigationController()) nav->pushViewController(timeline::makeNoticeScreen(3), true);
}

void TimeLineViewController::toUserPage() {
    auto source = timeLineDataSource();
    auto page = source ? std::dynamic_pointer_cast<TimeLineModel>(source->model()) : nullptr;
    // The id is 0 when there is no timeline model yet, and the member page is then opened with
    // that 0.
    const auto id = page ? json::getInt64(page->userInfo(), "UserId") : 0;
    recordrows::openMemberPage(std::static_pointer_cast<ui::ViewController>(shared_from_this()), id);
}

void TimeLineViewController::moreDidTap() {
    // The comment bar and keyboard are put away first so that they aren't left open beneath the
    // picker.
    closeCommentInput(true);
    services::Analytics::shared()->event("Family_TakephotoBtn_Click");
    presentPhotoPicker(true);
}

void TimeLineViewController::photoDidTap() {
    presentPhotoPicker(false);
}

// Both the camera button and the footer button end here; the argument is unnamed, so the picker is
// the same for either. It offers still photos only, at most nine.
void TimeLineViewController::presentPhotoPicker(bool /*fromCameraButton*/) {
    // The delegate is made once, kept by the screen and handed to each new picker. It refers to
    // the screen through a weak pointer, which avoids an ownership cycle.
    if (!pickerDelegate_) {
        pickerDelegate_ = std::make_shared<PickedPhotos<TimeLineViewController>>(
            fnd::weakFrom(this), [](TimeLineViewController& feed, const std::vector<PickerAsset>& assets) {
                std::vector<std::string> identifiers;
                for (const auto& asset : assets)
                    if (auto library = libraryAsset(asset)) identifiers.push_back(library->localIdentifier);
                feed.imagePickerDidFinishPicking(identifiers);
            });
    }
    auto picker = ImagePickerController::initWithMaxImagesCount(9, pickerDelegate_);
    if (!picker) return;
    picker->allowPickingOriginalPhoto = false;
    picker->setAllowPickingVideo(false);
    picker->mutableSelectedAssets().clear();
    present(picker, true);
}

// Looks the identifiers up in the photo library again and hands the assets found to the composer.
// The composer opens even if none were found, but not without a navigation controller.
void TimeLineViewController::imagePickerDidFinishPicking(const std::vector<std::string>& assets) {
    composer::ComposerOpening opening;
    opening.entry = composer::ComposerEntry::TimeLinePhotos;
    if (auto library = media::PhotoLibrary::shared()) {
        for (const auto& asset : library->fetchAssetsWithLocalIdentifiers(assets))
            opening.assets.emplace_back(asset);
    }
    if (auto nav = navigationController()) composer::openComposer(nav, opening);
}

// Takes a record out of both lists behind the table: the model's items and the data source's
// feeds. The two can differ in position, because dataBaseInsert adds to feeds alone, so items are
// searched by share id while feeds use the cell's row.
void TimeLineViewController::removeRecordRow(TimeLineCellNode& cell, std::int64_t shareId) {
    auto source = timeLineDataSource();
    if (!source) return;
    auto table = tableViewAs();
    auto path = table->indexPathForNode(cell);
    // The cell may already have left the table, or the feeds may be shorter than the table
    // believes; either way the erase below would have no valid position.
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= source->feeds().size()) return;
    if (auto page = std::dynamic_pointer_cast<PageModel>(source->model())) {
        auto& items = page->items();
        for (auto it = items.begin(); it != items.end(); ++it) {
            if (timeline::rowShareId(*it) == shareId) {
                items.erase(it);
                break;
            }
        }
    }
    auto& feeds = source->feeds();
    // The vector shrinks before the batch runs, since the table compares its new row count with
    // the data source when the deletion is applied.
    feeds.erase(feeds.begin() + path->row);
    if (!feeds.empty()) {
        const auto at = *path;
        table->performBatchUpdates([&] { table->deleteRows({at}, ui::TableViewRowAnimation::Fade); });
    } else {
        // With the last record gone the closing footer goes too, and white separators hide the
        // lines of the empty table.
        table->view()->setTableFooterView(nullptr);
        table->reloadData();
        table->view()->setSeparatorColor(ui::Color::white());
    }
    placeLoadMoreFooter();
}

// --- spinner ---------------------------------------------------------------------------

void TimeLineViewController::createTimeLineReflashImageView() {
    auto image = gfx::Image::named("timeline-refresh");
    // 30 by 30 is used when the image can't be found, so the view still has a size.
    const auto size = image ? image->size() : gfx::Size{30, 30};
    timeLineReflashImageView_ = ui::make<ui::ImageView>(ui::Rect(20, 40, size.width, size.height));
    timeLineReflashImageView_->setImage(image);
    timeLineReflashImageView_->setAccessibilityIdentifier("timeLine.spinner");
    // Added to the screen's view and not to the table, so it doesn't scroll with the rows;
    // followPull moves it by hand.
    view()->addSubview(timeLineReflashImageView_);
}

// Called while the list is dragged. startRefreshing_ keeps the latest verdict on whether the pull
// went far enough, and endPull acts on it at release. During a refresh the call is ignored, so the
// drag can't disturb the turning spinner.
void TimeLineViewController::followPull(const timeline::SpinnerPlacement& placement) {
    auto spinner = timeLineReflashImageView_;
    if (!spinner || isRefreshing_) return;
    spinner->setCenter({spinner->center().x, placement.centerY});
    startRefreshing_ = placement.startRefreshing;
    spinner->setTransform(gfx::AffineTransform::makeRotation(placement.rotation));
}

// On release, a pull that went far enough starts the refresh with the spinner where it is; a
// shorter one sends it back to its resting place.
void TimeLineViewController::endPull() {
    auto spinner = timeLineReflashImageView_;
    if (!spinner) return;
    if (startRefreshing_) {
        startRotate();
    } else {
        spinner->setCenter({spinner->center().x, timeline::restingSpinnerCenterY(viewTop())});
    }
}

// The view's top edge in window coordinates, or 0 while the view isn't loaded or has no window to
// measure against.
double TimeLineViewController::viewTop() const {
    auto v = viewIfLoaded();
    return v && v->window() ? v->convertPointToView({0, 0}, nullptr).y : 0;
}

void TimeLineViewController::placeRestingSpinner() {
    auto spinner = timeLineReflashImageView_;
    // A spinner that is being pulled or is turning must not jump back just because the screen
    // appears again.
    if (!spinner || isRefreshing_ || startRefreshing_) return;
    spinner->setCenter({spinner->center().x, timeline::restingSpinnerCenterY(viewTop())});
}

// Starts the endless turn and schedules the refresh. isRefreshing_ is set even without a spinner,
// so a second release within the half second can't schedule another refresh.
void TimeLineViewController::startRotate() {
    if (isRefreshing_) return;
    auto spinner = timeLineReflashImageView_;
    if (spinner) {
        if (spinner->layer().animationForKey("animation")) return;
        ui::LayerAnimation rotation;
        rotation.keyPath = "transform.rotation.z";
        rotation.fromValue = ui::AnimatedValue(0.0);
        // The angle is 2π, one full turn each second. The huge repeat count means it doesn't end
        // by itself; endRotate removes it.
        rotation.toValue = ui::AnimatedValue(static_cast<double>(6.2831855F));
        rotation.duration = 1.0;
        rotation.repeatCount = 1e11;
        rotation.removedOnCompletion = false;
        spinner->layer().addAnimation(rotation, "animation");
    }
    isRefreshing_ = true;
    std::weak_ptr<TimeLineViewController> weak =
        std::static_pointer_cast<TimeLineViewController>(shared_from_this());
    dispatch::main().after(0.5, [weak] {
        if (auto self = weak.lock()) self->refresh();
    });
}

// Slides the spinner back after a load, whether or not a pull started it. The flags are cleared
// and the turning stops in the completion, not before, so a pull during the 0.4 second slide is
// still ignored.
void TimeLineViewController::endRotate() {
    std::weak_ptr<TimeLineViewController> weak =
        std::static_pointer_cast<TimeLineViewController>(shared_from_this());
    ui::Animator::animate(
        0.4,
        [weak] {
            auto self = weak.lock();
            if (self && self->timeLineReflashImageView_)
                self->timeLineReflashImageView_->setCenter(
                    {self->timeLineReflashImageView_->center().x,
                     timeline::restingSpinnerCenterY(self->viewTop())});
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->startRefreshing_ = false;
            self->isRefreshing_ = false;
            if (self->timeLineReflashImageView_)
                self->timeLineReflashImageView_->layer().removeAllAnimations();
        });
}

// --- database watch --------------------------------------------------------------------

void TimeLineViewController::databaseChanged(const db::Results& results, const db::ResultsChange& change) {
    // The indexes in a change refer to the watched query's results, not to table rows, so the
    // methods below have to translate them.
    if (change.kind != db::ResultsChange::Kind::Update) return;
    if (!change.change.insertions.empty()) {
        for (auto index : change.change.insertions) {
            if (auto entry = results.atAs<Feed>(index)) {
                auto source = timeLineDataSource();
                if (!source) return;
                // Only a record still waiting for the queue joins the list at the top.
                auto record = entry->share();
                (void)record;
                dataBaseInsert(index);
            }
        }
        return;
    }
    if (!change.change.modifications.empty()) dataBaseUpdate(change.change.modifications);
}

// Puts the record at this index of the query at the top of the feed, whatever its place in the
// results. The query is run afresh, so an index that yields no record ends the call with the feeds
// unchanged.
void TimeLineViewController::dataBaseInsert(std::size_t index) {
    auto source = timeLineDataSource();
    auto handle = database();
    if (!source || !handle) return;
    auto results = handle->objects<Feed>("share.sync == 1");
    if (!results.ok()) return;
    auto entry = results.value().atAs<Feed>(index);
    if (!entry) return;
    auto& feeds = source->feeds();
    // Taken before the insertion, as the vector is no longer empty afterwards.
    const bool wasEmpty = feeds.empty();
    feeds.insert(feeds.begin(), entry);
    auto table = tableViewAs();
    std::weak_ptr<TimeLineViewController> weak =
        std::static_pointer_cast<TimeLineViewController>(shared_from_this());
    auto done = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->reloadRow(ui::IndexPath::forRow(0, 0));
        self->proccessRowInsert();
    };
    table->waitUntilAllUpdatesAreCommitted();
    // A row insertion is valid if the table is exactly one row behind the vector. With 6 feeds
    // now, a table of 5 rows can animate; one of 4 has missed a change and is reloaded whole. A
    // list that was empty is reloaded too.
    if (wasEmpty || table->numberOfRows(0) + 1 != static_cast<std::int64_t>(feeds.size())) {
        table->reloadData(done);
        return;
    }
    table->performBatchUpdates(
        [&] { table->insertRows({ui::IndexPath::forRow(0, 0)}, ui::TableViewRowAnimation::None); },
        [done](bool) { done(); });
}

// Reloads the whole table, not the single row, and then scrolls to the given path once the reload
// is done.
void TimeLineViewController::reloadRow(const ui::IndexPath& indexPath) {
    std::weak_ptr<TimeLineViewController> weak =
        std::static_pointer_cast<TimeLineViewController>(shared_from_this());
    tableViewAs()->reloadData([weak, indexPath] {
        auto self = weak.lock();
        if (!self) return;
        self->tableViewAs()->scrollToRow(indexPath, ui::TableViewScrollPosition::None, false);
        // That scroll need not reach the footer: without this it stays where the shorter list
        // ended, over a row.
        self->placeLoadMoreFooter();
    });
}

void TimeLineViewController::dataBaseUpdate(std::vector<std::size_t> modifications) {
    std::weak_ptr<TimeLineViewController> weak =
        std::static_pointer_cast<TimeLineViewController>(shared_from_this());
    // Put off to a later turn of the main queue, outside the database's own callback. The indexes
    // are copied into the block because the caller's list may be gone by then.
    dispatch::main().async([weak, modifications] {
        if (auto self = weak.lock()) self->runUpdate(modifications, kUpdateRetryLimit);
    });
}

// Brings visible or stored rows in line with changed records. On screen, a posted record has its
// time updated in place, without a reload; off screen, the rows are gathered and reloaded in one
// batch.
void TimeLineViewController::runUpdate(const std::vector<std::size_t>& modifications, int triesLeft) {
    auto source = timeLineDataSource();
    auto handle = database();
    if (!source || !handle) return;
    auto results = handle->objects<Feed>("share.sync == 1");
    if (!results.ok()) return;
    const auto& fresh = results.value();
    auto& feeds = source->feeds();
    std::vector<ui::IndexPath> reload;
    bool retry = false;
    const bool onScreen = isViewLoaded() && view()->window();
    for (auto m : modifications) {
        // The database may have changed again since: an index past the fresh query names nothing.
        if (m >= fresh.count()) continue;
        auto changed = fresh.atAs<Feed>(m);
        if (!changed) continue;
        auto changedRecord = changed->share();
        std::optional<std::size_t> row;
        // The query and the feeds have different orders, so the row is found by comparing iden.
        // The first match wins, and two entries that both lack a share count as equal.
        for (std::size_t r = 0; r < feeds.size(); ++r) {
            auto record = feeds[r] ? feeds[r]->share() : nullptr;
            const bool same = (!record && !changedRecord) ||
                              (record && changedRecord && record->iden() == changedRecord->iden());
            if (same) {
                row = r;
                break;
            }
        }
        // The record isn't in the loaded part of the feed, so there is no row to refresh.
        if (!row) continue;
        const auto path = ui::IndexPath::forRow(static_cast<std::int64_t>(*row), 0);
        if (onScreen) {
            if (changedRecord && changedRecord->status() == Share::Posted) {
                auto node = std::dynamic_pointer_cast<TimeLineCellNode>(tableViewAs()->nodeForRow(path));
                // The cast alone would also accept derived nodes; the class name check narrows it
                // to plain feed rows. Anything else at that path asks for another try.
                if (node && node->className() == "TimeLineCellNode") {
                    node->contentNode()->proccessTime(changedRecord->time());
                    node->contentNode()->timeLine()->setNeedsLayout();
                } else {
                    retry = true;
                }
            }
        } else {
            reload.push_back(path);
        }
    }
    if (!reload.empty()) {
        auto table = tableViewAs();
        table->performBatchUpdates([&] { table->reloadRows(reload, ui::TableViewRowAnimation::None); });
    }
    // The count includes the present run: starting with 3 gives runs with 3, 2 and 1 left, then
    // stops. A retry goes through the whole list again, which just sets the same time on rows
    // already done.
    if (retry && triesLeft > 1) {
        // The row is not a feed row yet (still being made): try again shortly, a bounded number of
        // times, without keeping the screen alive.
        std::weak_ptr<TimeLineViewController> weak =
            std::static_pointer_cast<TimeLineViewController>(shared_from_this());
        dispatch::main().after(0.3, [weak, modifications, triesLeft] {
            if (auto self = weak.lock()) self->runUpdate(modifications, triesLeft - 1);
        });
    }
}

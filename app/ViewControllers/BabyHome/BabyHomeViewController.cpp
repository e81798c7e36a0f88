/*
 * Runs one screen in two modes told apart by type_: 0 is a child's list of records under a header,
 * with a navigation bar that changes as the list scrolls, and 1 is a single record with a comment
 * bar. param()["babyid"] names the child for the model's loads, the database subscription and the
 * API calls. Loaded pages and local database changes meet in the data source's feeds(); local
 * changes are applied on the main queue and matched to rows by identity. Before inserting or
 * deleting rows, the code waits for pending table updates, compares row counts and reloads
 * everything when they disagree. The relatives list and the guides sit on the app window, so they
 * must come down when the page leaves.
 */
#include "ViewControllers/BabyHome/BabyHomeViewController.h"

#include <cmath>

#include "AppDelegate.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PickedPhotos.h"
#include "Reusable/API.h"
#include "Reusable/Base/GuideOverlay.h"
#include "Reusable/Base/String+Emoji.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Base/UINavigationBar+Overlay.h"
#include "Reusable/Base/UITextView+Emoji.h"
#include "Reusable/Constants.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Share.h"
#include "ViewControllers/Baby/FamilyBabyDetailViewController.h"
#include "ViewControllers/Baby/MyBabyDetailViewController.h"
#include "ViewControllers/Baby/NoChildViewController.h"
#include "ViewControllers/BabyHome/BabyHomeDataSource.h"
#include "ViewControllers/BabyHome/BabyHomeDelegate.h"
#include "ViewControllers/BabyHome/BabyHomeHeaderView.h"
#include "ViewControllers/BabyHome/BabyHomeMerge.h"
#include "ViewControllers/BabyHome/BabyHomeModel.h"
#include "ViewControllers/BabyHome/BabyHomeRows.h"
#include "ViewControllers/BabyHome/BabyHomeRules.h"
#include "ViewControllers/BabyHome/BabyHomeSettingViewController.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeDetailCellNode.h"
#include "ViewControllers/Ranking/HappinessRankingTopListCell.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "ViewControllers/TimeLine/CommentBar.h"
#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "foundation/Dispatch.h"
#include "foundation/NumberFormat.h"
#include "foundation/UserDefaults.h"
#include "graphics/TextMeasurer.h"
#include "log/Log.h"
#include "services/Analytics.h"
#include "ui/AlertController.h"
#include "ui/Animation.h"
#include "ui/Appearance.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/Hud.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/PickerSheet.h"
#include "ui/Router.h"
#include "ui/Screen.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"
#include "webimage/ImageView+WebCache.h"

namespace {

// The first-use guides dim the window as their artwork did.
constexpr double kGuideDim = 0.72;

// A record shortcut's picture (above its title), which the record guide rings; else the shortcut.
std::shared_ptr<ui::View> shortcutPicture(const std::shared_ptr<ui::Button>& shortcut) {
    if (!shortcut) return nullptr;
    // The button's own imageView() is passed over, so the result is an image view added to the
    // button beside it. When there is none, the whole shortcut is returned and the guide rings
    // that.
    for (const auto& v : shortcut->subviews())
        if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(v);
            picture && picture != shortcut->imageView())
            return picture;
    return shortcut;
}

// An empty string counts as blank too, since nothing is found in it and the search gives npos.
// Just these four ASCII characters are blanks here; a full-width space counts as text.
bool blankText(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The text goes on the app window and not on a page, so it can still appear after the page that
// asked for it has been left. Without a window it is dropped.
void flash(const std::string& text) {
    auto window = AppDelegate::appWindow();
    if (window) ui::Hud::flash(window, text, babyhome::kFlashSeconds);
}

void flashFailure(const APIError& error) {
    flash(recordrows::failureMessage(error));
}

// An id may be held as text or as an integer; both come out as the same decimal text, so 42 and
// "42" each give "42". Other kinds of value are left to json::getString.
std::string textOf(const json::Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    return json::getString(v);
}

// The reuse identifier under which initRemarkTableView registers the nib and cellForRow asks for a
// cell; the two must agree.
constexpr const char* kRemarkCellId = "HappinessRankingTopListCell";

// The reminder's answers hold nothing of the page.
void remind(const json::Value& parameters) {
    // A null request ends the matter without a message. Otherwise either outcome is flashed on the
    // window.
    auto request = API::Home::Index::remindFriend(parameters);
    if (!request) return;
    request->perform([](const ApiResult&) { flash(babyhome::kRemindDone); },
                     [](const APIError& error) { flashFailure(error); });
}

}  // namespace

BabyHomeViewController::BabyHomeViewController() = default;

// Takes nothing but "babyid" from the route. Without it the page has no child, and babyId() is
// empty until something sets one.
BabyHomeViewController::BabyHomeViewController(const ui::RouteParameters& values) {
    if (auto it = values.find("babyid"); it != values.end()) param()["babyid"] = it->second;
}

// The weak pointers held by the callbacks can no longer be locked at this point, so a report that
// arrives during the teardown does nothing; stopping the token ends the watching itself.
BabyHomeViewController::~BabyHomeViewController() {
    observers_.clear();
    if (notificationToken_) notificationToken_->stop();
    removeRemindViews();
}

// Reads param() anew on each call, so a child switched by refreshWithBabyId is seen at once. A
// missing id gives an empty string.
std::string BabyHomeViewController::babyId() {
    const json::Value* id = json::member(param(), "babyid");
    return id ? textOf(*id) : std::string();
}

// Null when no BabyHomeDataSource is set, as before viewDidLoad has made one, so callers test the
// result before using it.
std::shared_ptr<BabyHomeDataSource> BabyHomeViewController::babyHomeDataSource() const {
    return std::dynamic_pointer_cast<BabyHomeDataSource>(dataSourceAs());
}

// Null without a data source and also when its model is of another type, so a caller must be ready
// for a page that has no child information.
std::shared_ptr<BabyHomeModel> BabyHomeViewController::babyHomeModel() const {
    auto source = babyHomeDataSource();
    return source ? std::dynamic_pointer_cast<BabyHomeModel>(source->model()) : nullptr;
}

// --- title area ------------------------------------------------------------------------------

std::shared_ptr<ui::View> BabyHomeViewController::titleView() {
    // The title label is not added here but by currentTitleLabel(), which calls this method.
    // Asking for the label is therefore enough to build the title area and install it in the
    // navigation item.
    if (!titleView_) {
        titleView_ = ui::make<ui::View>(ui::Rect(0, 5.5, 240, 33));
        titleView_->setBackgroundColor(ui::Color::clear());
        titleView_->addSubview(loadCircleView());
        titleView_->addSubview(loadingView());
        navigationItem().titleView = titleView_;
    }
    return titleView_;
}

std::shared_ptr<ui::CircleChart> BabyHomeViewController::loadCircleView() {
    // The ring runs from 0 to 100, the scale on which applyScroll gives it the length of the pull.
    if (!loadCircleView_) {
        loadCircleView_ = ui::make<ui::CircleChart>(ui::Rect(0, 11, 15, 15), 100, 0,
                                                    ui::CircleChartDirection::Clockwise, false);
        loadCircleView_->setDisplayCountingLabel(false);
        loadCircleView_->setLineWidth(1);
        loadCircleView_->setBackgroundColor(ui::Color::clear());
        loadCircleView_->setStrokeColor(ui::Color::white());
        loadCircleView_->strokeChart();
        // Half a turn puts the start of the stroke on the opposite side of the ring.
        loadCircleView_->setTransform(gfx::AffineTransform::makeRotation(M_PI));
        loadCircleView_->setAccessibilityIdentifier("babyHome.pullCircle");
    }
    return loadCircleView_;
}

std::shared_ptr<ui::ActivityIndicator> BabyHomeViewController::loadingView() {
    // applyScroll starts the spinner when a pull sets off a reload; modelDidFinishLoad and
    // modelDidFailLoadWithError stop it. A load that ended through neither of them would leave it
    // turning.
    if (!loadingView_) {
        loadingView_ = ui::make<ui::ActivityIndicator>();
        loadingView_->setFrame(ui::Rect(0, 13.5, 10, 10));
        loadingView_->setAccessibilityIdentifier("babyHome.spinner");
    }
    return loadingView_;
}

std::shared_ptr<ui::Label> BabyHomeViewController::currentTitleLabel() {
    // The label starts at x 20 and is 200 wide, so its centre, 120, is also the centre of the
    // 240-wide title view. applyScroll relies on that when it places the ring beside the text.
    if (!currentTitleLabel_) {
        currentTitleLabel_ = ui::make<ui::Label>(ui::Rect(20, 0, 200, 33));
        currentTitleLabel_->setAlpha(1);
        currentTitleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        currentTitleLabel_->setFont(gfx::Font::named("HelveticaNeue-light", 18));
        currentTitleLabel_->setTextColor(ui::Color::white());
        currentTitleLabel_->setAccessibilityIdentifier("babyHome.title");
        titleView()->addSubview(currentTitleLabel_);
    }
    return currentTitleLabel_;
}

// --- set-up --------------------------------------------------------------------------------

void BabyHomeViewController::viewDidLoad() {
    ASTextInputViewController::viewDidLoad();
    auto table = tableViewAs();
    table->view()->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    view()->setBackgroundColor(ui::Color::white());
    BabyHomeHeaderView::registerNib();
    // The nib belongs to the ranking code, which may have registered it already, so it is
    // registered here just when it is absent.
    if (!ui::Nib::exists(kHappinessRankingTopListCellNib)) registerHappinessRankingTopListCellNib();
    // shared_from_this() needs a page that is already owned by a shared_ptr, so the data source is
    // made here and could not be made in the constructor.
    setDataSourceAs(std::make_shared<BabyHomeDataSource>(
        std::static_pointer_cast<BabyHomeViewController>(shared_from_this())));
    // The bar is set up for both modes; the list then hides it, while the detail screen gives it a
    // placeholder.
    commentbar::setUpBar(*this, "babyHome");
    auto weak = fnd::weakFrom(this);
    if (type_ == 0) {
        // The list shows no bar until openCommentInput brings it up for a record. The qualified
        // call goes to the text-input controller's own version, past any override.
        ui::TextInputViewController::setTextInputbarHidden(true, false);
        table->view()->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
        ToolUntil::setBarButtonItem(
            true, gfx::Image::named("back"), weak,
            [weak] {
                if (auto self = weak.lock()) self->cancelDidTap();
            },
            ImageRenderingMode::AlwaysTemplate, 0, navigationItem());
        if (auto back = navigationItem().leftBarButtonItems.back()->customView)
            back->setAccessibilityIdentifier("babyHome.back");
        // Asking for the label builds the title area; the single space stands there until
        // createHeader puts in the child's name.
        currentTitleLabel()->setText(" ");
    } else {
        textView()->setPlaceholder(commentbar::firstCommentHintDue() ? kFirstCommentHint : kCommentHint);
        // A page that was given a comment to reply to before its view loaded starts with the reply
        // hint instead of the general one.
        if (replyComment_) textView()->setPlaceholder(commentbar::replyPlaceholder(*replyComment_));
        table->view()->setBackgroundColor(ui::Color::white());
        setTitle(kTitleDetail);
    }
    // Follows the setting of the data source, because a change report that found none would be
    // dropped.
    observeDatabase(babyId());
    initRemarkTableView();
    observeNotifications();
}

// Four of the names simply reload the page through refresh(); the other three carry data and go to
// handlers of their own. Names are matched as text, so spellings such as "refuseBabyHome" and
// "firendsChange" must stay the same as where they are posted.
void BabyHomeViewController::observeNotifications() {
    auto weak = fnd::weakFrom(this);
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The outer lambda borrows center and weak just while this method runs; the inner one, which
    // is stored, copies weak and so neither dangles nor keeps the page alive.
    auto refreshOn = [&](const char* name) {
        observers_.push_back(center.addObserver(name, [weak](const fnd::Notification&) {
            if (auto self = weak.lock()) self->refresh();
        }));
    };
    refreshOn("refuseBabyHome");
    observers_.push_back(center.addObserver("refuseBabyHomeWithBabyId", [weak](const fnd::Notification& n) {
        if (auto self = weak.lock()) self->refreshWithBabyId(n);
    }));
    refreshOn("babyChange");
    refreshOn("userChange");
    observers_.push_back(center.addObserver("babyHeaderUpdate", [weak](const fnd::Notification& n) {
        if (auto self = weak.lock()) self->babyHeaderUpdate(n);
    }));
    observers_.push_back(center.addObserver("tipChange", [weak](const fnd::Notification& n) {
        if (auto self = weak.lock()) self->tipChange(n);
    }));
    refreshOn("firendsChange");
}

// Replaces the subscription, so the page has at most one. An empty id, no database or a failed
// query leaves it without any; the page then still shows what the model loads, but does not follow
// local changes.
void BabyHomeViewController::observeDatabase(const std::string& babyid) {
    if (notificationToken_) {
        notificationToken_->stop();
        notificationToken_.reset();
    }
    observedBabyId_ = babyid;
    if (babyid.empty()) return;
    auto handle = database();
    if (!handle) return;
    auto results = handle->objects<Feed>(babyhome::kChildRecordsPredicate, {babyid});
    if (!results.ok()) {
        VLOG_ERROR("child's records not watched: {}", results.error().message);
        return;
    }
    auto weak = fnd::weakFrom(this);
    // The id is copied into the callback, so the indexes of a report are read against the records
    // of the child they were counted in.
    auto token = results.value().observe([weak, babyid](const db::Results&, const db::ResultsChange& change) {
        if (auto self = weak.lock()) self->databaseChanged(change, babyid);
    });
    if (token.ok())
        notificationToken_.emplace(std::move(token.value()));
    else
        VLOG_ERROR("child's records not watched: {}", token.error().message);
}

void BabyHomeViewController::databaseChanged(const db::ResultsChange& change, const std::string& babyid) {
    // A report of another kind than an update changes no row.
    if (change.kind != db::ResultsChange::Kind::Update) return;
    if (!change.change.deletions.empty()) {
        // A record deleted elsewhere must not stay on screen as a row that acts on a gone object.
        auto weak = fnd::weakFrom(this);
        // Queued on the main queue instead of touching the table from inside the database's
        // callback.
        dispatch::main().async([weak] {
            if (auto self = weak.lock()) self->removeDeletedRows();
        });
    }
    if (!change.change.insertions.empty()) {
        // Each inserted index becomes a task of its own on the main queue, in the order of the
        // report.
        for (auto index : change.change.insertions) dataBaseInsert(index, babyid);
        return;
    }
    dataBaseUpdate(change.change.modifications, babyid);
}

// --- local records ---------------------------------------------------------------------------

void BabyHomeViewController::dataBaseInsert(std::size_t index, const std::string& babyid) {
    // Adds the record at the reported index to the list, or hands it to the row that already shows
    // it. The work runs later, so the index is looked up in a fresh read and dropped if the
    // records have become fewer.
    auto weak = fnd::weakFrom(this);
    dispatch::main().async([weak, index, babyid] {
        auto self = weak.lock();
        if (!self) return;
        auto source = self->babyHomeDataSource();
        if (!source) return;
        // The index was counted in the observed query, so childLocalFeeds must return the child's
        // records in that same order for it to name the same record.
        auto fresh = BabyHomeDataSource::childLocalFeeds(babyid, false);
        if (index >= fresh.size()) return;
        auto entry = fresh[index];
        if (!entry || !entry->share()) return;
        auto& feeds = source->feeds();
        // A record that came with a page from the server may already have a row. Giving that row
        // the stored copy keeps the record from appearing twice.
        for (std::size_t r = 0; r < feeds.size(); ++r) {
            if (feeds[r] && babyhome::sameRecord(*entry, *feeds[r])) {
                self->takeStoredRecord(r, entry);
                return;
            }
        }
        const bool wasEmpty = feeds.empty();
        feeds.push_back(entry);
        // Sorting can move the new entry anywhere, so its row is searched for by identity
        // afterwards and not taken to be the last one.
        babyhome::sortNewestFirst(feeds);
        std::int64_t at = 0;
        for (std::size_t r = 0; r < feeds.size(); ++r) {
            if (babyhome::sameIden(*feeds[r], *entry)) {
                at = static_cast<std::int64_t>(r);
                break;
            }
        }
        const auto path = ui::IndexPath::forRow(at, 0);
        auto table = self->tableViewAs();
        // Batches started earlier may still be pending; the row count can be compared with feeds()
        // once they are committed.
        table->waitUntilAllUpdatesAreCommitted();
        // The placeholder row of an empty list is replaced rather than joined.
        if (wasEmpty || table->numberOfRows(0) + 1 != static_cast<std::int64_t>(feeds.size())) {
            // An insertion of one row adds up when the table shows exactly one row fewer than
            // feeds() holds: with 9 feeds it must show 8. If it shows 7, the batch would not match
            // the data, so the whole table is drawn again.
            self->reloadRow(path);
            return;
        }
        // The scroll to the new row waits for the insertion to complete, since before that the row
        // may not be there.
        table->performBatchUpdates([&] { table->insertRows({path}, ui::TableViewRowAnimation::None); },
                                   [weak, path](bool) {
                                       if (auto s = weak.lock()) s->reloadRow(path);
                                   });
    });
}

// Swaps the stored copy of a record into the row that shows it and draws that row again.
// dataBaseInsert calls this instead of inserting when the record is already listed.
void BabyHomeViewController::takeStoredRecord(std::size_t row, const std::shared_ptr<Feed>& stored) {
    auto source = babyHomeDataSource();
    if (!source || row >= source->feeds().size()) return;
    auto record = stored ? stored->share() : nullptr;
    // Only an edit changes what the row shows; a second report of a record taken in earlier
    // leaves the row alone.
    if (!record || record->change() != 1) return;
    // feeds() must hold the stored copy before the row is reloaded, or the row would be drawn from
    // the old one again.
    source->feeds()[row] = stored;
    // The detail screen marks the edit as taken by setting the mark to -1. A later report of the
    // same record, including one caused by this write, then stops at the test for 1 above. The
    // list leaves the mark alone.
    if (type_ == 1 && record->isStored()) {
        if (auto handle = record->database()) {
            auto written = handle->write([&] { record->setChange(-1); });
            if (!written.ok()) VLOG_ERROR("edit mark not cleared: {}", written.error().message);
        }
    }
    // The row's node was drawn from the server's copy: a new node draws the stored one, with the
    // pictures and text the member saved.
    auto table = tableViewAs();
    table->waitUntilAllUpdatesAreCommitted();
    const auto path = ui::IndexPath::forRow(static_cast<std::int64_t>(row), 0);
    table->performBatchUpdates([&] { table->reloadRows({path}, ui::TableViewRowAnimation::None); });
    // The new node may be higher or lower than the old one, so the footer is put below the rows
    // again.
    placeLoadMoreFooter();
}

// Draws the whole table again and then brings the given row into view. The scroll sits in the
// completion, because until the reload is done the row may not exist.
void BabyHomeViewController::reloadRow(const ui::IndexPath& indexPath) {
    auto weak = fnd::weakFrom(this);
    tableViewAs()->reloadData([weak, indexPath] {
        auto self = weak.lock();
        if (!self) return;
        // The flag is up just for the length of this call. The scroll is not animated, so it does
        // not outlast the flag.
        self->scrollToRow_ = true;
        self->tableViewAs()->scrollToRow(indexPath, ui::TableViewScrollPosition::None, false);
        self->scrollToRow_ = false;
        // That scroll never reached the footer: without this it stays where the shorter list ended,
        // over a row.
        self->placeLoadMoreFooter();
    });
}

// Moves the work to the main queue and starts the count of tries at kUpdateRetryLimit. The indexes
// are copied, because the report they came from may be gone when the task runs.
void BabyHomeViewController::dataBaseUpdate(std::vector<std::size_t> indices, const std::string& babyid) {
    if (indices.empty()) return;
    auto weak = fnd::weakFrom(this);
    dispatch::main().async([weak, indices, babyid] {
        if (auto self = weak.lock()) self->runUpdate(indices, babyid, kUpdateRetryLimit);
    });
}

// Redraws the rows whose stored records have changed. In the list, each record is matched to a row
// by identity and its node is redrawn in place. On the detail screen the edit mark decides whether
// row 0 is redrawn, and the list that opened the page is refreshed too.
void BabyHomeViewController::runUpdate(const std::vector<std::size_t>& indices, const std::string& babyid,
                                       int triesLeft) {
    auto source = babyHomeDataSource();
    if (!source) return;
    auto fresh = BabyHomeDataSource::childLocalFeeds(babyid, false);
    auto& feeds = source->feeds();
    bool retry = false;
    for (auto index : indices) {
        // The database may have changed again since the report: an index past it names nothing.
        if (index >= fresh.size()) continue;
        const auto& changed = fresh[index];
        if (!changed) continue;
        std::optional<std::size_t> row;
        for (std::size_t r = 0; r < feeds.size(); ++r) {
            if (feeds[r] && babyhome::sameIden(*feeds[r], *changed)) {
                row = r;
                break;
            }
        }
        if (!row) continue;
        auto record = changed->share();
        if (type_ == 1) {
            // The list that opened this page may show the same record, so it is refreshed whether
            // or not the edit mark is set.
            if (listVc_) listVc_->refresh();
            // Clearing the mark below is itself a change to the record. The report it brings finds
            // -1 instead of 1 and ends here, so the write is not repeated.
            if (!record || record->change() != 1) break;
            if (record->isStored()) {
                if (auto handle = record->database()) {
                    auto written = handle->write([&] { record->setChange(-1); });
                    if (!written.ok()) VLOG_ERROR("edit mark not cleared: {}", written.error().message);
                }
            }
            // The detail screen shows its record in row 0, whatever index the database reported.
            if (auto node = tableViewAs()->nodeForRow(ui::IndexPath::forRow(0, 0)))
                babyhome::redrawDetailRow(*node, changed);
            continue;
        }
        auto node = tableViewAs()->nodeForRow(ui::IndexPath::forRow(static_cast<std::int64_t>(*row), 0));
        // A node that refuses the redraw is treated like one that is missing: either asks for
        // another try.
        if (!node || !babyhome::redrawRecordRow(*node, changed)) retry = true;
    }
    // triesLeft includes the run now under way. A limit of 3, for example, would give runs with 3,
    // 2 and 1 left, and the last would not queue another.
    if (retry && triesLeft > 1) {
        // The row's node is not made yet: try again shortly, a bounded number of times, without
        // keeping the page alive.
        auto weak = fnd::weakFrom(this);
        dispatch::main().after(0.3, [weak, indices, babyid, triesLeft] {
            if (auto self = weak.lock()) self->runUpdate(indices, babyid, triesLeft - 1);
        });
    }
}

void BabyHomeViewController::removeDeletedRows() {
    auto source = babyHomeDataSource();
    if (!source) return;
    auto& feeds = source->feeds();
    std::vector<ui::IndexPath> gone;
    // Going from the end keeps the rows still to be visited in place while others are erased, so
    // the collected paths are the numbers the table still uses. With rows 1 and 3 of 5 gone, 3 is
    // erased first, then 1, and both paths fit the old table. Testing r before lowering it lets
    // row 0 be visited without the unsigned index running on past it.
    for (std::size_t r = feeds.size(); r-- > 0;) {
        if (feeds[r] && feeds[r]->isInvalidated()) {
            gone.push_back(ui::IndexPath::forRow(static_cast<std::int64_t>(r), 0));
            feeds.erase(feeds.begin() + static_cast<std::ptrdiff_t>(r));
        }
    }
    if (gone.empty()) return;
    auto table = tableViewAs();
    table->waitUntilAllUpdatesAreCommitted();
    // The rows shown must equal those left plus those gone: with 3 left and 2 gone the table has
    // to show 5. If not, or if nothing is left, the table is drawn again as a whole instead of by
    // a batch that does not match.
    if (feeds.empty() || table->numberOfRows(0) != static_cast<std::int64_t>(feeds.size() + gone.size())) {
        table->reloadData();
        return;
    }
    table->performBatchUpdates([&] { table->deleteRows(gone, ui::TableViewRowAnimation::Fade); });
    placeLoadMoreFooter();
}

// --- loading -------------------------------------------------------------------------------

std::shared_ptr<BaseTableViewDelegate> BabyHomeViewController::createDelegate() {
    // The delegate gets a weak pointer; if the page keeps the delegate, a strong one back would
    // keep both alive.
    return std::make_shared<BabyHomeDelegate>(std::weak_ptr<ui::ViewController>(weak_from_this()));
}

// Does not call the base version, so whatever the base shows during a load is left out here. In
// the list, the spinner beside the title shows a reload started by pulling.
void BabyHomeViewController::showLoading() {
    VLOG_DEBUG("showLoading()");
}

void BabyHomeViewController::loadMoreControlDidLoadMore(UILoadMoreControl& /*control*/) {
    // A load under way is left to finish; a second one would start from the same row count and ask
    // for the same rows.
    if (placeholderStates()->lastState() == ui::PlaceholderState::Loading) return;
    beginLoadingState();
    auto source = babyHomeDataSource();
    // The next page begins after the rows already held: with 20 feeds it starts at 20.
    // updateTableView inserts from this row on, so it has to be set before the load.
    setStartRow(source ? static_cast<std::int64_t>(source->feeds().size()) : 0);
    if (auto m = model()) m->load(0, true, param());
}

void BabyHomeViewController::endLoadingWithFull(bool full) {
    ASTextInputViewController::endLoadingWithFull(full);
    // The footer ends a load only once it has started one; before that it would keep asking
    // for a page after the last.
    auto footer = loadmoreControl();
    // Marked full here just when the base has left the footer not full and it has no scroll view
    // yet, which is the state of one that has not begun a load.
    if (footer && full && !footer->bFull() && !footer->scrollView()) footer->setTableFull(true);
}

// Brings the table in line with feeds() after a load. In the list, a page after the first is
// inserted as new rows, which leaves the rows above undisturbed; a first page or the detail screen
// draws the whole table again.
void BabyHomeViewController::updateTableView() {
    auto source = babyHomeDataSource();
    if (!source) return;
    auto page = std::dynamic_pointer_cast<PageModel>(source->model());
    auto table = tableViewAs();
    // With a limit of 20, an offset of 40 means a later page and takes this branch, while 20, the
    // first page, goes to the full reload below.
    if (page && page->offset() > page->limit() && type_ == 0) {
        const auto rows = static_cast<std::int64_t>(source->feeds().size());
        // The page brought no further rows: with 20 feeds and a start at 20, the last row is 19
        // and there is nothing to insert. With 35 feeds, rows 20 to 34 would be inserted.
        if (rows - 1 < startRow()) {
            moveRecord_.clear();
            return;
        }
        table->waitUntilAllUpdatesAreCommitted();
        // Rows changed under the page while it loaded (an insertion, a deletion): the batch would
        // not add up, so the whole list is drawn again.
        if (table->numberOfRows(0) != startRow()) {
            // The remembered paths belong to the layout that no longer fits, and a full reload
            // draws those rows anyway.
            moveRecord_.clear();
            table->reloadData();
            placeLoadMoreFooter();
            return;
        }
        std::vector<ui::IndexPath> paths;
        for (auto r = startRow(); r < rows; ++r) paths.push_back(ui::IndexPath::forRow(r, 0));
        table->performBatchUpdates([&] { table->insertRows(paths, ui::TableViewRowAnimation::None); });
        // These are rows shown before that need drawing again once the new page is in. They are
        // copied and the member is emptied, so that a later load does not reuse old paths.
        if (!moveRecord_.empty()) {
            auto moved = moveRecord_;
            moveRecord_.clear();
            // The reload is a batch of its own, so the insertion before it has to be committed
            // first.
            table->waitUntilAllUpdatesAreCommitted();
            table->performBatchUpdates([&] { table->reloadRows(moved, ui::TableViewRowAnimation::Fade); });
        }
        placeLoadMoreFooter();
        return;
    }
    moveRecord_.clear();
    table->reloadData();
    placeLoadMoreFooter();
}

// During a load the wish is just noted, and refreshIfAskedWhileLoading carries it out when that
// load ends, whether it succeeded or failed. Several requests in the meantime become one reload.
void BabyHomeViewController::refresh() {
    if (placeholderStates()->lastState() == ui::PlaceholderState::Loading) {
        refreshAgain_ = true;
        return;
    }
    ASTextInputViewController::refresh();
}

void BabyHomeViewController::refreshIfAskedWhileLoading() {
    if (!refreshAgain_) return;
    // Lowered before the reload is queued, so one noted wish gives one reload and a request made
    // later is noted afresh.
    refreshAgain_ = false;
    auto weak = fnd::weakFrom(this);
    // Queued so that the load now ending can leave its loading state first. Called at once,
    // refresh() might still find it loading and merely note the wish again.
    dispatch::main().async([weak] {
        if (auto self = weak.lock()) self->refresh();
    });
}

// Completes the list once the base has taken in the data: the more button, the end of the spinner,
// the header and, the first time, the guide. The detail screen needs none of this and leaves
// early.
void BabyHomeViewController::modelDidFinishLoad(Model& model) {
    ASTextInputViewController::modelDidFinishLoad(model);
    refreshIfAskedWhileLoading();
    if (type_ != 0) return;
    // The button is added when there is none, so later loads do not add a second. A failed load
    // without content removes it, and the next success puts it back.
    if (navigationItem().rightBarButtonItems.empty()) {
        auto weak = fnd::weakFrom(this);
        ToolUntil::setBarButtonItem(
            false, gfx::Image::named("childmain-more"), weak,
            [weak] {
                if (auto self = weak.lock()) self->moreDidTap();
            },
            ImageRenderingMode::AlwaysTemplate, 0, navigationItem());
        if (auto more = navigationItem().rightBarButtonItems.back()->customView)
            more->setAccessibilityIdentifier("babyHome.more");
    }
    if (loadingView_ && loadingView_->isAnimating()) loadingView_->stopAnimating();
    auto page = dynamic_cast<PageModel*>(&model);
    // An offset of 0 or of exactly one limit means the first page, whose answer brings the child's
    // information for the header. Later pages leave the header as it is.
    if (page && (page->offset() == page->limit() || page->offset() == 0)) {
        tableViewAs()->setTableHeaderView(createHeader());
        placeLoadMoreFooter();
    }
    // The key is stored before the guide goes up, so the guide starts once, even if it is closed
    // early. A load that ends while the page is out of view leaves the key unset, and the guide
    // waits for another.
    if (isInView_ && !fnd::UserDefaults::standard().objectForKey(kGuideShownKey)) {
        // Tells removeGuidView that the like guide is the one on screen, so that closing it leads
        // on to the record guide.
        showZanGuidView = true;
        fnd::UserDefaults::standard().setString(kGuideShownKey, "1");
        const auto images = babyhome::guideImages(ui::Device::current().modelName());
        const double w = screenWidth();
        auto weak = fnd::weakFrom(this);
        guideOnScreen_ = true;
        auto header = shownHeader();
        // The tap area follows from the screen's width. At 320 points, x is 320 - 70 = 250 and y
        // is 294 - 125 = 169, for a square of 60.
        showGuideOn(images.like, gfx::Rect{w - 70, w * 0.91875 - 20 - 60 - 45, 60, 60},
                    header ? header->zanBtn() : nullptr);
    }
}

// Undoes what the load had begun. A reload asked for meanwhile is still carried out, since it may
// be for another child or may succeed.
void BabyHomeViewController::modelDidFailLoadWithError(Model& model, const fnd::Error& error) {
    ASTextInputViewController::modelDidFailLoadWithError(model, error);
    refreshIfAskedWhileLoading();
    if (type_ == 0 && loadingView_ && loadingView_->isAnimating()) loadingView_->stopAnimating();
    auto source = babyHomeDataSource();
    // With nothing to show, the more button goes as well; modelDidFinishLoad adds it again after a
    // load that works.
    if (!source || !source->hasContent()) navigationItem().rightBarButtonItems.clear();
    // For a quiet error the error view stays, but without its description and without reacting to
    // taps.
    if (babyhome::isQuietError(type_, error.code)) {
        if (auto place = std::dynamic_pointer_cast<PlaceholderView>(placeholderStates()->errorView())) {
            if (auto desc = place->tipDescLabel()) desc->setHidden(true);
            place->setUserInteractionEnabled(false);
        }
    }
}

// Decides what an error does to a page that already shows rows. A quiet one replaces them with the
// error view after 0.3 s, unless the page has gone by then; any other appears in an alert and the
// rows stay.
void BabyHomeViewController::handleErrorWhenContentAvailable(const fnd::Error& error) {
    if (babyhome::isQuietError(type_, error.code)) {
        if (auto place = std::dynamic_pointer_cast<PlaceholderView>(placeholderStates()->errorView())) {
            if (auto desc = place->tipDescLabel()) desc->setHidden(true);
            place->setUserInteractionEnabled(false);
        }
        auto weak = fnd::weakFrom(this);
        dispatch::main().after(0.3, [weak] {
            if (auto self = weak.lock())
                self->placeholderStates()->transitionToState(ui::PlaceholderState::Error, true);
        });
        return;
    }
    auto alert = ui::AlertController::make(std::string(), error.message, ui::AlertStyle::Alert);
    alert->addAction(ui::AlertAction{"确定", ui::AlertActionStyle::Default, nullptr});
    present(alert, true);
}

// --- notifications -----------------------------------------------------------------------

void BabyHomeViewController::refreshWithBabyId(const fnd::Notification& notification) {
    // Switches the page to another child. A page without a child, an object that is not text and
    // the child already shown each leave everything as it is.
    if (!json::member(param(), "babyid")) return;
    auto object = notification.objectAs<std::string>();
    if (!object) return;
    if (*object == babyId()) return;
    // Stored before the reload, because refresh() loads with param(), and so does a reload put off
    // until the present load has ended.
    param()["babyid"] = *object;
    // The subscription follows the child, so the page tracks the records it shows.
    observeDatabase(*object);
    refresh();
}

// Writes announced numbers straight into the header, without a load. The payload is copied because
// the work runs later on the main queue; headerNumbers is given this page's child, and when it
// returns nothing the header is left alone.
void BabyHomeViewController::babyHeaderUpdate(const fnd::Notification& notification) {
    auto weak = fnd::weakFrom(this);
    json::Value info = notification.userInfo;
    dispatch::main().async([weak, info] {
        auto self = weak.lock();
        if (!self) return;
        auto numbers = babyhome::headerNumbers(info, self->babyId());
        if (!numbers) return;
        auto header = self->shownHeader();
        if (!header) return;
        if (auto b = header->recordBtn()) b->setTitle(numbers->record);
        // The count the header shows is the one a later deletion counts down from.
        if (auto m = self->babyHomeModel())
            if (auto count = babyhome::announcedRecordCount(info)) m->setCount(*count);
        if (auto b = header->happyBtn()) b->setTitle(numbers->happy);
        if (auto b = header->rankBtn()) b->setTitle(numbers->rank);
        header->setHeightWeightTitle(numbers->desc);
    });
}

// Finds the header by its tag inside the table's current header view, so after a rebuild callers
// reach the new header and not the one it replaced. Null before the first header is set and when
// the nib could not be loaded.
std::shared_ptr<BabyHomeHeaderView> BabyHomeViewController::shownHeader() {
    auto container = tableViewAs()->tableHeaderView();
    if (!container) return nullptr;
    return std::dynamic_pointer_cast<BabyHomeHeaderView>(container->viewWithTag(babyhome::kHeaderTag));
}

void BabyHomeViewController::tipChange(const fnd::Notification& notification) {
    if (!json::member(param(), "babyid")) return;
    auto object = notification.objectAs<json::Value>();
    if (!object) return;
    // The ids are compared as numbers, so the text "42" in param() matches the number 42 in the
    // notification.
    const auto mine = fnd::num::parseInt64(babyId());
    if (json::getInt64(*object) != mine) return;
    auto m = babyHomeModel();
    if (!m) return;
    // The count is cleared before the header is rebuilt, because createHeader folds the notice
    // band away when the count is below 1.
    m->clearNoticeCount();
    tableViewAs()->setTableHeaderView(createHeader());
}

// Opens the child's notices. Their id is handed over as it is held, text or number; without one
// the key is erased, so that the next screen does not start with some other value.
void BabyHomeViewController::tipDidTap() {
    auto notices = std::make_shared<TimeLineNoticeViewController>();
    if (const json::Value* id = json::member(param(), "babyid"))
        notices->param()["babyid"] = *id;
    else
        notices->param().erase("babyid");
    notices->type = 2;
    if (auto nav = navigationController()) nav->pushViewController(notices, true);
    // Opening the notices counts as having seen them, so the band is folded away at once instead
    // of after the next load.
    if (auto m = babyHomeModel()) {
        m->clearNoticeCount();
        tableViewAs()->setTableHeaderView(createHeader());
    }
}

// "IsMyBaby" equal to the text "1" opens the screen of the member's own child; any other value
// goes to the storyboard's "FamilyBaby". If that screen cannot be made or is of another type,
// screen stays null and nothing is pushed.
void BabyHomeViewController::avaterBtnAction() {
    auto m = babyHomeModel();
    if (!m) return;
    const auto id = json::getInt64(m->babyInfo(), "BabyId");
    ui::ViewControllerPtr screen;
    if (json::getString(m->babyInfo(), "IsMyBaby") == "1") {
        auto mine = std::make_shared<MyBabyDetailViewController>();
        mine->babyid = id;
        screen = mine;
    } else {
        auto board = ui::Storyboard::named("User");
        if (board.ok()) {
            auto made = board.value()->instantiateViewController("FamilyBaby");
            if (made.ok())
                if (auto family = std::dynamic_pointer_cast<FamilyBabyDetailViewController>(made.value())) {
                    family->babyid = id;
                    screen = family;
                }
        }
    }
    if (screen)
        if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// Shows one record on another page of this same class, with type 1. A shareId of 0 belongs to a
// record that is still uploading, for which there is no detail to load yet.
void BabyHomeViewController::openDetail(const std::shared_ptr<Feed>& feed) {
    auto share = feed ? feed->share() : nullptr;
    if (!share || share->shareId() == 0) return;
    auto detail = std::make_shared<BabyHomeViewController>();
    detail->setType(1);
    detail->param()["babyid"] = babyId();
    detail->param()["shareid"] = share->shareId();
    // The list hands itself over so that the detail page can refresh it after an edit or a posted
    // comment. A detail page opened from a detail page gets no list.
    if (type_ == 0) detail->setListVc(std::static_pointer_cast<BabyHomeViewController>(shared_from_this()));
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

std::shared_ptr<ui::Button> BabyHomeViewController::happyBtn() {
    auto header = shownHeader();
    return header ? header->happyBtn() : nullptr;
}

// Lowers the count in the model, never below 0, and shows it. Keeping it in the model means that a
// header rebuilt later shows the same number.
void BabyHomeViewController::recordDeletedOnServer() {
    auto m = babyHomeModel();
    if (!m) return;
    if (m->count() > 0) m->setCount(m->count() - 1);
    if (auto header = shownHeader())
        if (auto b = header->recordBtn()) b->setTitle(babyhome::recordTitle(m->count()));
}

// Returns the data source's own vector, so changes made through it change the list. Without a data
// source the reference goes to the member noFeeds_, so it does not point at a temporary.
std::vector<std::shared_ptr<Feed>>& BabyHomeViewController::feeds() {
    auto source = babyHomeDataSource();
    return source ? source->feeds() : noFeeds_;
}

// The pointer reaches into the model's own items and is valid just as long as that model lives.
// Null when there is no PageModel.
std::vector<json::Value>* BabyHomeViewController::modelItems() {
    auto source = babyHomeDataSource();
    auto page = source ? std::dynamic_pointer_cast<PageModel>(source->model()) : nullptr;
    return page ? &page->items() : nullptr;
}

void BabyHomeViewController::cancelDidTap() {
    if (auto nav = navigationController()) (void)nav->popViewController(true);
}

// --- header ----------------------------------------------------------------------------------

std::shared_ptr<ui::View> BabyHomeViewController::createHeader() {
    // Builds a new header from the model each time, inside a container the table takes as its
    // header view. If the nib gives no header, the bare container is returned, so callers can set
    // the result without a test.
    const double w = screenWidth();
    const double h = babyhome::headerHeight(w);
    auto container = ui::make<ui::View>(ui::Rect(0, 0, w, h));
    container->setBackgroundColor(ui::Color::fromHex("F1F1F1"));
    auto views = ui::Nib::load(kBabyHomeHeaderViewNib, this);
    if (!views.ok() || views.value().empty()) return container;
    auto header = std::dynamic_pointer_cast<BabyHomeHeaderView>(views.value().front());
    if (!header) return container;
    // Kept for the guides, which need the header's height and its like button.
    babyHomeHeader_ = header;
    header->setFrame({0, 0, w, h});
    header->setTag(babyhome::kHeaderTag);
    header->setBackgroundColor(ui::Color::fromHex("F1F1F1"));
    auto weak = fnd::weakFrom(this);
    // Connects a control to one of the page's methods and skips a control the nib did not supply.
    // The page is held weakly, because the control sits in a view that the page itself keeps.
    auto on = [&](const std::shared_ptr<ui::Control>& control, void (BabyHomeViewController::*action)()) {
        if (!control) return;
        control->addAction(
            [weak, action](ui::Control&) {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            ui::ControlEvent::TouchUpInside);
    };
    on(header->hurryUpBtn(), &BabyHomeViewController::hurryUpBtnAction);
    on(header->tipBtn(), &BabyHomeViewController::tipDidTap);
    on(header->avaterBtn(), &BabyHomeViewController::avaterBtnAction);
    if (auto cover = header->coverBtn()) {
        cover->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
        cover->imageView()->setClipsToBounds(true);
    }
    auto m = babyHomeModel();
    if (m) {
        const json::Value& info = m->babyInfo();
        currentTitleLabel()->setText(json::getString(info, "Name"));
        header->setIsMyBaby(json::getString(info, "IsMyBaby"));
        if (auto cover = header->coverBtn()) {
            // The bundled picture is set first and stays when the address is blank. Both states
            // get the same image, so the cover does not change while it is pressed.
            auto image = gfx::Image::named(header->isMyBaby() == "0" ? "homeDefaultPage" : "babyHomeCover");
            cover->setBackgroundImage(image, ui::ControlState::Normal);
            cover->setBackgroundImage(image, ui::ControlState::Highlighted);
            const std::string url = json::getString(info, "CoverUrl");
            if (!blankText(url)) {
                ui::setImageWithURL(cover, url, ui::ControlState::Normal);
                ui::setImageWithURL(cover, url, ui::ControlState::Highlighted);
            }
        }
        header->setBabyId(json::getInt64(info, "BabyId"));
        if (auto age = header->ageLabel()) age->setText(json::getString(info, "BabyAge"));
        header->setHeightWeightTitle(babyhome::heightWeightTitle(info));
        if (auto avatar = header->avaterImageView())
            ui::setImageWithURL(avatar, json::getString(info, "AvatarUrl"), gfx::Image::named("header70x70"));
        if (auto b = header->recordBtn()) b->setTitle(babyhome::recordTitle(m->count()));
        if (auto b = header->happyBtn()) b->setTitle("成长值 " + json::getString(info, "HappinessNum"));
        if (auto b = header->rankBtn()) b->setTitle("排名 " + json::getString(info, "Rank"));
        // The three send buttons are connected just when there is a model, because their composers
        // take the child from it.
        on(header->sendFeedBtn(), &BabyHomeViewController::sendBabyFeed);
        on(header->sendFirstBtn(), &BabyHomeViewController::sendFirst);
        on(header->sendRecordBtn(), &BabyHomeViewController::sendRecord);
        const json::Value* liked = json::member(info, "LikeStatus");
        // The like counts only as the integer 1. A missing value or one held as text leaves the
        // picture the nib gave the button.
        if (liked && liked->is_number_integer() && liked->get<std::int64_t>() == 1) {
            zanStatus = 1;
            if (auto z = header->zanBtn()) z->setImage(gfx::Image::named("like04"));
        }
        if (auto z = header->zanBtn()) {
            // The button keeps this action, so holding the button strongly in it would make the
            // button keep itself alive.
            std::weak_ptr<ui::Button> button = z;
            z->addAction(
                [weak, button](ui::Control&) {
                    auto self = weak.lock();
                    if (self && button.lock()) self->zanButtonAction(button.lock());
                },
                ui::ControlEvent::TouchUpInside);
        }
        if (auto sex = header->sexIcon())
            sex->setImage(gfx::Image::named(json::getInt64(info, "Gender") == 0 ? "girl02" : "boy02"));
        const auto count = m->noticeCount();
        // Without notices the band's constraints go to 0 and both frames lose kTipBand in height,
        // so no empty strip stays under the header. With notices the full height stands and the
        // band gets its margin of 15 and height of 40.
        if (count < 1) {
            header->setConstraintConstant("topConstraint", 0);
            header->setConstraintConstant("heightConstraint", 0);
            container->setFrame({0, 0, w, h - babyhome::kTipBand});
            header->setFrame({0, 0, w, h - babyhome::kTipBand});
            if (auto tip = header->tipBtn()) tip->setHidden(true);
        } else {
            if (auto tip = header->tipBtn()) tip->setHidden(false);
            header->setConstraintConstant("topConstraint", 15);
            header->setConstraintConstant("heightConstraint", 40);
            if (auto a = header->tipAvaterImageView())
                ui::setImageWithURL(a, json::getString(m->notice(), "AvatarUrl"),
                                    gfx::Image::named("header70x70"));
            if (auto l = header->tipLabel()) l->setText(babyhome::noticeTipText(count));
        }
    }
    container->addSubview(header);
    return container;
}

// --- reminding relatives ---------------------------------------------------------------------

void BabyHomeViewController::initRemarkTableView() {
    // Builds the mask, the title and the list once and parks them below the screen's bottom edge:
    // at a height of 667 the title waits at 667 and the list at 722, with no height yet.
    // animationRemarkTableVie slides them in.
    auto window = AppDelegate::appWindow();
    const double w = screenWidth(), h = screenHeight();
    maskView_ = ui::make<ui::View>(ui::Rect(0, 0, w, h));
    maskView_->setBackgroundColor(ui::Color::black());
    maskView_->setAlpha(0);
    maskView_->setAccessibilityIdentifier("babyHome.remindMask");
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    auto weak = fnd::weakFrom(this);
    tap->addTarget(weak, [weak](ui::GestureRecognizer& g) {
        if (auto self = weak.lock(); self && g.state() == ui::kGestureRecognized) self->maskviewTapAction();
    });
    ui::addGestureRecognizer(*maskView_, tap);
    remarkTitleLabel_ = ui::make<ui::Label>(ui::Rect(0, h, w, 55));
    remarkTitleLabel_->setText(babyhome::kRemindTitle);
    remarkTitleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    remarkTitleLabel_->setFont(gfx::Font::systemFont(17));
    remarkTitleLabel_->setTextColor(ui::Color::white());
    remarkTableView_ = ui::make<ui::TableView>(ui::Rect(0, h + 55, w, 0), ui::TableViewStyle::Plain);
    remarkTableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    remarkTableView_->setAccessibilityIdentifier("babyHome.remindList");
    auto self = std::static_pointer_cast<BabyHomeViewController>(shared_from_this());
    // The page answers for this table view itself, so the numberOfRows, heightForRow, cellForRow
    // and didSelectRow below are about the relatives list. The records' table has its own data
    // source and delegate objects.
    remarkTableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    remarkTableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    remarkTableView_->registerNib(kRemarkCellId, kHappinessRankingTopListCellNib);
    remarkTableView_->setBackgroundColor(ui::Color::white());
    remarkTableView_->reloadData();
    // They join the window when the list opens and leave it when it has closed: a transparent
    // mask left on the window would still take the touches meant for the screens below.
    (void)window;
}

// Skips views that were not made, so it also works for a page whose viewDidLoad never ran, as the
// destructor needs.
void BabyHomeViewController::removeRemindViews() {
    // They live on the window above every screen: they go with the page, so the mask never
    // covers the app for a page that is gone.
    const std::vector<std::shared_ptr<ui::View>> views{maskView_, remarkTitleLabel_, remarkTableView_};
    for (const auto& v : views)
        if (v) v->removeFromSuperview();
}

// remarkTableViewIsShow_ tells what the next toggle has to do, not what is on screen: it is false
// while the list is open and true once it is closing. That is why maskviewTapAction can pass it
// straight in.
void BabyHomeViewController::animationRemarkTableVie(bool show) {
    if (!remarkTableView_ || !maskView_ || !remarkTitleLabel_) return;
    const double h = screenHeight();
    if (show) {
        remarkTableViewIsShow_ = false;
        // Shown again after the page came back: its views return to the window.
        if (auto window = AppDelegate::appWindow(); window && !maskView_->superview()) {
            window->addSubview(maskView_);
            window->addSubview(remarkTitleLabel_);
            window->addSubview(remarkTableView_);
        }
        auto f = remarkTableView_->frame();
        // The height follows the number of relatives and is set before the slide, which reckons
        // from it. With a screen of 667 and a list of 200, the list rises to 467 and the title to
        // 412.
        f.size.height = babyhome::remindListHeight(familyListArray_.size());
        remarkTableView_->setFrame(f);
        // The animation holds the three views and not the page, so it can finish even if the page
        // is released meanwhile.
        std::shared_ptr<ui::View> mask = maskView_;
        std::shared_ptr<ui::Label> title = remarkTitleLabel_;
        std::shared_ptr<ui::TableView> list = remarkTableView_;
        ui::Animator::animate(0.35, [mask, title, list, h] {
            mask->setAlpha(0.7);
            auto lf = list->frame();
            lf.origin.y = h - lf.size.height;
            list->setFrame(lf);
            auto tf = title->frame();
            tf.origin.y = h - lf.size.height - 55;
            title->setFrame(tf);
        });
        return;
    }
    remarkTableViewIsShow_ = true;
    // The slide back and its completion keep the views alive by themselves, so they still leave
    // the window if the page goes first.
    std::shared_ptr<ui::View> mask = maskView_;
    std::shared_ptr<ui::Label> title = remarkTitleLabel_;
    std::shared_ptr<ui::TableView> list = remarkTableView_;
    ui::Animator::animate(
        0.35,
        [mask, title, list, h] {
            mask->setAlpha(0);
            auto lf = list->frame();
            lf.origin.y = h + 55;
            list->setFrame(lf);
            auto tf = title->frame();
            tf.origin.y = h;
            title->setFrame(tf);
        },
        [mask, title, list](bool) {
            list->reloadData();
            for (const auto& v : std::vector<std::shared_ptr<ui::View>>{mask, title, list})
                v->removeFromSuperview();
        });
}

void BabyHomeViewController::maskviewTapAction() {
    // While the list is open the flag is false, so a tap on the mask closes it.
    animationRemarkTableVie(remarkTableViewIsShow_);
}

void BabyHomeViewController::hurryUpBtnAction() {
    services::Analytics::shared()->event("Babyhome_remindBtn_Click");
    auto m = babyHomeModel();
    if (!m) return;
    const json::Value params{{"babyid", param().value("babyid", json::Value(""))}};
    // For a child that is not the member's own, the reminder goes out at once without a "userid".
    // For the member's own child the relatives are fetched first, and the member picks whom to
    // remind.
    if (json::getString(m->babyInfo(), "IsMyBaby") != "1") {
        remind(params);
        return;
    }
    auto request = API::Home::Index::getFamilyList(params);
    if (!request) return;
    auto weak = fnd::weakFrom(this);
    request->perform(
        [weak](const ApiResult& result) {
            auto self = weak.lock();
            if (!self) return;
            // The old relatives are dropped first, so the list shows this answer alone and not
            // both answers one after the other.
            self->familyListArray_.clear();
            for (const auto& row : json::getArray(result.result, "List"))
                self->familyListArray_.push_back(row);
            // Without relatives another screen is pushed instead of opening an empty list under
            // the mask.
            if (self->familyListArray_.empty()) {
                ui::Router::shared().pushViewController(std::make_shared<NoChildViewController>(), true);
                return;
            }
            // The rows are reloaded before the list slides in, as the height for the slide is
            // reckoned from the same array.
            self->remarkTableView_->reloadData();
            self->animationRemarkTableVie(true);
        },
        [](const APIError& error) { flashFailure(error); });
}

namespace {

// The reminder of one chosen relative; a row without "UserId" names nobody and sends nothing.
std::optional<json::Value> remindParameters(const json::Value& row, const json::Value& babyid) {
    const json::Value* user = json::member(row, "UserId");
    if (!user || user->is_null() || textOf(*user).empty()) {
        VLOG_WARN("relative without a member id: no reminder sent");
        return std::nullopt;
    }
    // The relative's id is sent as text whichever way the row held it; the child's id keeps the
    // form it had in param().
    return json::Value{{"userid", textOf(*user)}, {"babyid", babyid}};
}

}  // namespace

// Offers the relatives as the choices of a sheet. Each action copies its row and the child's id,
// so refilling familyListArray_ while the sheet is open does not change who is reminded.
void BabyHomeViewController::showActionSheet() {
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    sheet->addAction(ui::AlertAction{"取消", ui::AlertActionStyle::Cancel, nullptr});
    const json::Value babyid = param().value("babyid", json::Value(""));
    for (const auto& row : familyListArray_) {
        sheet->addAction(ui::AlertAction{json::getString(row, "RelationName"), ui::AlertActionStyle::Default,
                                         [row, babyid](const ui::AlertAction&) {
                                             if (auto p = remindParameters(row, babyid)) remind(*p);
                                         }});
    }
    present(sheet, true);
}

// The picker answers with a row number, so the list is copied along with it and the number still
// names the same relative after a refill. A number outside the list, such as -1, sends nothing.
void BabyHomeViewController::showPickerView() {
    std::vector<std::string> rows;
    for (const auto& row : familyListArray_)
        rows.push_back(json::getString(row, "UserNick") + " " + json::getString(row, "RelationName"));
    auto list = familyListArray_;
    const json::Value babyid = param().value("babyid", json::Value(""));
    ui::PickerSheet::show(std::move(rows), babyhome::kRemindTitle, "选择", [list, babyid](int row) {
        if (row < 0 || static_cast<std::size_t>(row) >= list.size()) return;
        if (auto p = remindParameters(list[static_cast<std::size_t>(row)], babyid)) remind(*p);
    });
}

std::int64_t BabyHomeViewController::numberOfRows(ui::TableView& /*table*/, std::int64_t /*section*/) {
    return static_cast<std::int64_t>(familyListArray_.size());
}

std::optional<double> BabyHomeViewController::heightForRow(ui::TableView& /*table*/,
                                                           const ui::IndexPath& /*indexPath*/) {
    return 50.0;
}

std::shared_ptr<ui::TableViewCell> BabyHomeViewController::cellForRow(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell(kRemarkCellId, indexPath);
    // An answer without relatives empties the array and does not reload the table, so a row the
    // table still counts may lie past the array's end. The cell is then returned without being
    // filled in.
    const auto at = static_cast<std::size_t>(indexPath.row);
    if (auto ranking = std::dynamic_pointer_cast<HappinessRankingTopListCell>(cell);
        ranking && at < familyListArray_.size()) {
        const auto& row = familyListArray_[at];
        ranking->configCell(json::getString(row, "RelationName") + " " + json::getString(row, "UserNick"));
        ranking->setAccessibilityIdentifier("babyHome.relative." + std::to_string(at));
    }
    return cell;
}

void BabyHomeViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    if (&table != remarkTableView_.get()) return;
    // Closing the list leaves familyListArray_ as it is, so the chosen row can still be read
    // afterwards.
    animationRemarkTableVie(false);
    const auto at = static_cast<std::size_t>(indexPath.row);
    if (at >= familyListArray_.size()) return;
    if (auto p = remindParameters(familyListArray_[at], param().value("babyid", json::Value("")))) remind(*p);
}

void BabyHomeViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    ASTextInputViewController::scrollViewDidScroll(scrollView);
    // The relatives list and the comment text view stay put when pulled down at their top.
    if (scrollView.contentOffset().y < 0) scrollView.setContentOffset({0, 0});
}

// --- shortcuts and more ----------------------------------------------------------------------

std::optional<ChildRow> BabyHomeViewController::composerChild() {
    // Without a model there is no child, and sendRecord then opens its composer with none chosen.
    auto m = babyHomeModel();
    if (!m) return std::nullopt;
    // The opener copies "Name" under "BabyName", the name the composers show.
    return objectRow(m->babyInfo());
}

void BabyHomeViewController::sendBabyFeed() {
    services::Analytics::shared()->event("Babyhome_TakephotoBtn_Click");
    // Made once and kept by the page. It refers back to the page weakly, so the two do not keep
    // each other alive.
    if (!pickerDelegate_)
        pickerDelegate_ = std::make_shared<PickedPhotos<BabyHomeViewController>>(
            fnd::weakFrom(this), &BabyHomeViewController::openComposerWithAssets);
    auto picker = ImagePickerController::initWithMaxImagesCount(20, pickerDelegate_);
    if (!picker) return;
    picker->allowPickingOriginalPhoto = false;
    picker->setAllowPickingVideo(false);
    present(picker, true);
}

void BabyHomeViewController::openComposerWithAssets(const std::vector<PickerAsset>& assets) {
    // Without a navigation controller the page is no longer in a stack, and the picked photos open
    // nothing.
    if (!navigationController()) return;
    composer::ComposerOpening opening;
    opening.entry = composer::ComposerEntry::BabyHomePhotos;
    opening.child = composerChild();
    opening.assets = assets;
    // The page presents (through its navigation controller) and is held weakly for the 0.3 s, so
    // a page left meanwhile opens nothing.
    if (!composer::openComposer(shared_from_this(), opening))
        VLOG_WARN("the record composer could not be made");
}

void BabyHomeViewController::sendFirst() {
    services::Analytics::shared()->event("Babyhome_firstBtn_Click");
    auto nav = navigationController();
    if (!nav) return;
    // Opens without photos, and from the navigation controller instead of the page.
    composer::ComposerOpening opening;
    opening.entry = composer::ComposerEntry::BabyHomeFirstRecord;
    opening.child = composerChild();
    if (!composer::openComposer(nav, opening)) VLOG_WARN("the record composer could not be made");
}

void BabyHomeViewController::sendRecord() {
    services::Analytics::shared()->event("Babyhome_GrowBtn_Click");
    // Two objects come back: the navigation controller is what gets presented, and the composer in
    // it is what receives the child.
    auto [navigation, growth] = composer::makeGrowthComposer();
    if (!growth) {
        VLOG_WARN("the height-and-weight composer could not be made");
        return;
    }
    // Set before the screen is presented, so the child is in place when it appears. Without a
    // child, both fields keep what the composer was made with.
    if (auto child = composerChild()) {
        growth->selectBabys.push_back(*child);
        growth->type = 1;
    }
    present(navigation, true);
}

void BabyHomeViewController::moreDidTap() {
    auto settings = BabyHomeSettingViewController::instantiate();
    if (!settings) return;
    const std::string id = babyId();
    // An id that is not a plain whole number is not parsed, and the settings screen keeps its
    // default of 0.
    if (!id.empty() && fnd::num::isPureInteger(id)) settings->babyid = fnd::num::parseInt64(id);
    if (auto nav = navigationController()) nav->pushViewController(settings, true);
}

// --- appearing, leaving and the navigation bar ------------------------------------------------

void BabyHomeViewController::viewWillAppear(bool animated) {
    ASTextInputViewController::viewWillAppear(animated);
    // modelDidFinishLoad starts the first guide only while this is set, so no guide goes up on the
    // window over another screen.
    isInView_ = true;
    if (type_ == 0) setupNavBar();
}

void BabyHomeViewController::viewWillDisappear(bool animated) {
    ASTextInputViewController::viewWillDisappear(animated);
    isInView_ = false;
    dismissKeyboard(false);
    if (type_ == 0) {
        // The bar belongs to the navigation controller and is shared with the next screen, so the
        // list's look must be taken off it here.
        restoreNavBar();
        setTextInputbarHidden(true, true);
        // An open relatives list closes with the page that opened it.
        if (!remarkTableViewIsShow_ && maskView_ && maskView_->alpha() > 0) animationRemarkTableVie(false);
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default, false);
    // Takes the views off at once, even when the closing animation above has just begun. That
    // animation still puts them back in their places below the screen, ready for the next opening.
    removeRemindViews();
    // A guide of this page goes with it: left on the window it would take every touch of the
    // screens below. The chain is not started again (the key is stored).
    closeGuide();
}

// Gives the shared bar the look that fits alphaValue, which the last scrolling left behind. A list
// returned to therefore shows its bar as it was and not as on first opening.
void BabyHomeViewController::setupNavBar() {
    auto nav = navigationController();
    if (!nav) return;
    // The page lays its list out under the bar over the cover itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto& bar = *nav->navigationBar();
    // Read before the next line overwrites it: true means the bar was opaque, and restoreNavBar
    // then makes it opaque again.
    needResetTransform = !bar.translucent;
    bar.translucent = true;
    bar.shadowImage = imageWithColor(gfx::Color::clear(), {1, 1});
    nav->interactivePopGestureEnabled = false;
    overlay_setBackgroundColor(bar, ui::Color::white().withAlpha(alphaValue), "bannerShow");
    auto image = bgImagView(bar);
    if (alphaValue == 0) {
        ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
        ui::Appearance::shared().barButtonItem.tintColor = ui::Color::fromHex("ffffff");
        bar.setTintColor(ui::Color::fromHex("ffffff"));
        if (image) image->setAlpha(1);
        return;
    }
    if (image) image->setAlpha(1 - alphaValue);
    // The grey runs against the bar's opacity, so buttons and title stay readable: near 0 they are
    // almost white over the cover, at 0.25 the grey is 0.75, and at 1 they are black on the white
    // bar.
    const auto g = static_cast<double>((255.0F - static_cast<float>(alphaValue) * 255.0F) / 255.0F);
    bar.setTintColor(ui::Color::rgba(g, g, g, 1));
    currentTitleLabel()->setTextColor(ui::Color::rgba(g, g, g, 1));
    ui::Application::shared().setStatusBarStyle(
        alphaValue > 0.5 ? ui::StatusBarStyle::Default : ui::StatusBarStyle::LightContent, false);
}

// The counterpart of setupNavBar, run as the list leaves. The bar becomes opaque only if
// setupNavBar found it so.
void BabyHomeViewController::restoreNavBar() {
    auto nav = navigationController();
    if (!nav) return;
    auto& bar = *nav->navigationBar();
    if (needResetTransform) bar.translucent = false;
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default, false);
    bar.setTintColor(ui::Color::black());
    overlay_setBackgroundColor(bar, ui::Color::white());
    if (auto image = bgImagView(bar)) image->setAlpha(0);
    // The appearance applies to the whole app and setupNavBar may have turned it white, so another
    // tint is set before the next screen shows.
    ui::Appearance::shared().barButtonItem.tintColor = ui::Color::fromHex("FBBD00");
    bar.shadowImage = nullptr;
    overlay_setShadowColor(bar, ui::Color::fromHex("d9d9d9"));
}

// Turns the list's vertical offset into the look of the bar, the title and the ring. barLook works
// out the numbers; a pull past the top takes the first branch, which also starts the reload, and
// other offsets take the second. alphaValue is kept for setupNavBar.
void BabyHomeViewController::applyScroll(double offsetY) {
    const auto look = babyhome::barLook(offsetY);
    alphaValue = look.alphaValue;
    auto nav = navigationController();
    auto& app = ui::Application::shared();
    if (look.pulled) {
        app.setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
        if (nav) {
            auto& bar = *nav->navigationBar();
            bar.setTintColor(ui::Color::fromHex("ffffff"));
            if (auto image = bgImagView(bar)) image->setAlpha(1);
            overlay_setBackgroundColor(bar, ui::Color::white().withAlpha(0));
        }
        auto label = currentTitleLabel();
        label->setTextColor(ui::Color::white());
        const double textWidth = gfx::TextMeasurer::shared().width(label->text(), label->font());
        // Puts the ring and the spinner 35 points left of the centred text. With a title view of
        // 240 and a text of 80, the text begins at 120 - 40 = 80 and the ring at 45. A longer name
        // pushes them further left.
        const double x = titleView()->frame().width() * 0.5 + textWidth * -0.5 - 35;
        auto circle = loadCircleView();
        auto spinner = loadingView();
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{circle, spinner}) {
            auto f = v->frame();
            f.origin.x = x;
            v->setFrame(f);
        }
        // Past 100 the ring is simply full: a pull of 130 still shows 100, and the value is set
        // once and not on each scroll report.
        if (look.pull > 100) {
            if (circle->current() != 100) circle->setCurrent(100);
            // The reload starts when the list is no longer being dragged, when this pull has not
            // started one yet, and when no spinner is turning from an earlier load.
            if (!dragging && !triggered && !spinner->isAnimating()) {
                circle->setHidden(true);
                spinner->startAnimating();
                // The reload waits for the pull to be seen; the page stays until it has run.
                auto self = std::static_pointer_cast<BabyHomeViewController>(shared_from_this());
                dispatch::main().after(0.3, [self] { self->refresh(); });
                // Stays up until the offset is back at exactly 0, so the further scroll reports of
                // this same pull start no second reload.
                triggered = true;
            }
        } else {
            // After a reload has been triggered the ring stays hidden; otherwise it would come
            // back beside the spinner as the list slides up again.
            if (!triggered && circle->isHidden()) circle->setHidden(false);
            circle->setCurrent(look.pull);
        }
        return;
    }
    app.setStatusBarStyle(
        look.lightStatusBar ? ui::StatusBarStyle::LightContent : ui::StatusBarStyle::Default, false);
    const auto grey = ui::Color::rgba(look.tintGrey, look.tintGrey, look.tintGrey, 1);
    if (nav) {
        auto& bar = *nav->navigationBar();
        overlay_setBackgroundColor(bar, ui::Color::white().withAlpha(alphaValue));
        if (auto image = bgImagView(bar)) image->setAlpha(look.imageAlpha);
        bar.setTintColor(grey);
    }
    currentTitleLabel()->setTextColor(grey);
    if (!loadCircleView()->isHidden()) loadCircleView()->setHidden(true);
    // The pull is over once the list rests at 0, and the next one may start a reload again.
    if (offsetY == 0 && triggered) triggered = false;
}

// --- first-use guides ----------------------------------------------------------------------

void BabyHomeViewController::showRecordGudiView() {
    // The second guide of the chain, started by removeGuidView when the like guide has been
    // closed.
    auto m = babyHomeModel();
    const auto images = babyhome::guideImages(ui::Device::current().modelName());
    // With a notice the header has its extra band and its shortcuts sit elsewhere, so a different
    // picture is used.
    const std::string& image = m && m->noticeCount() >= 1 ? images.recordWithNews : images.record;
    const double w = screenWidth();
    const double headerHeight =
        babyHomeHeader_ ? babyHomeHeader_->frame().height() : babyhome::headerHeight(w);
    // removeGuidView lowered the flag before calling here, so it is raised again; without it
    // closeGuide would leave this guide on the window.
    guideOnScreen_ = true;
    auto header = shownHeader();
    // The tap area is measured from the screen's middle and the header's lower edge: a 320-wide
    // screen and a header 400 high give x 160 and y 300. The ring is placed separately, from the
    // shortcut's picture.
    showGuideOn(image, gfx::Rect{w / 2, headerHeight - 100, 60, 60},
                shortcutPicture(header ? header->sendRecordBtn() : nullptr));
}

void BabyHomeViewController::showGuideOn(const std::string& image, const gfx::Rect& tapArea,
                                         const std::shared_ptr<ui::View>& control) {
    auto weak = fnd::weakFrom(this);
    // The ordinary closing goes through removeGuidView, which carries out the next step of the
    // chain. The page is held weakly, since the guide lives on the window and not in the page.
    auto close = [weak] {
        if (auto self = weak.lock()) self->removeGuidView();
    };
    // The back closes the guide and ends its chain: the page stays, and nothing the guide leads
    // to (the like, the next guide, the composer) happens.
    auto closedByBack = [weak] {
        if (auto self = weak.lock()) {
            self->guideOnScreen_ = false;
            self->showZanGuidView = false;
        }
    };
    // The guide rings the header's control where the screen's width has put it.
    guide::showOverlayOnControl(image, weak, close, tapArea, guide::frameOnWindow(control), kGuideDim,
                                closedByBack);
}

// Takes the guide down without the step that would follow it and reports whether there was one.
// When this page has none up it leaves the window alone, so a guide another page has put there
// stays.
bool BabyHomeViewController::closeGuide() {
    if (!guideOnScreen_) return false;
    guideOnScreen_ = false;
    showZanGuidView = false;
    if (auto window = AppDelegate::appWindow())
        if (auto guide = window->viewWithTag(guideViewTag)) guide->removeFromSuperview();
    return true;
}

// Moves the chain on. Closing the like guide shows the record guide and likes the child as a tap
// on the button would; closing the record guide opens the height-and-weight composer.
void BabyHomeViewController::removeGuidView() {
    guideOnScreen_ = false;
    // Guides are found by their tag, so the old one is removed before the next goes up; a later
    // lookup could otherwise find the wrong one.
    if (auto window = AppDelegate::appWindow())
        if (auto guide = window->viewWithTag(guideViewTag)) guide->removeFromSuperview();
    if (showZanGuidView) {
        // Lowered before the next guide is shown, so that closing that one takes the path to
        // sendRecord() and does not begin the chain again.
        showZanGuidView = false;
        showRecordGudiView();
        if (babyHomeHeader_)
            if (auto zan = babyHomeHeader_->zanBtn()) zanButtonAction(zan);
        return;
    }
    sendRecord();
}

// --- comment input -------------------------------------------------------------------------

void BabyHomeViewController::openCommentInput(const std::shared_ptr<Feed>& feed,
                                              const std::shared_ptr<nodes::CellNode>& row,
                                              std::shared_ptr<Comment> reply) {
    // Readies the page's one comment bar for a record. The hint, the comment replied to, the row
    // and the record are set before the bar opens, because sendCommend works from them.
    auto share = feed ? feed->share() : nullptr;
    if (!share) return;
    // A record still uploading has no id on the server yet, so a comment could not name it. The
    // member is told to wait and the bar stays closed.
    if (share->shareId() == 0) {
        ui::Hud::flash(view(), "记录正在上传,请稍后", 0.5);
        return;
    }
    if (reply)
        textView()->setPlaceholder(commentbar::replyPlaceholder(*reply));
    else
        textView()->setPlaceholder(type_ == 0 && commentbar::firstCommentHintDue() ? kFirstCommentHint
                                                                                   : kCommentHint);
    // Moved only now, because the hint above still reads it. For a plain comment it is null, which
    // also clears the target of an earlier reply.
    replyComment_ = std::move(reply);
    auto path = row ? tableViewAs()->indexPathForNode(*row) : std::nullopt;
    // Just a fallback for sendCommend, which first tries commentedFeed_; a row index can become
    // stale when rows move. A row the table does not know gives 0.
    commentIndex_ = path ? path->row : 0;
    if (type_ == 0)
        addCommentCell_ = std::dynamic_pointer_cast<BabyHomeCellNode>(row);
    else
        addDetilCommentCell_ = std::dynamic_pointer_cast<BabyHomeDetailCellNode>(row);
    // Held weakly, so the page does not keep a record alive that the list has dropped; sendCommend
    // locks it when sending.
    commentedFeed_ = feed;
    (void)textView()->becomeFirstResponder();
    ui::TextInputViewController::setTextInputbarHidden(false, true);
}

// A tap on a row puts the keyboard away and, in the list, the bar with it, while the detail screen
// keeps its bar. didTapScrollView does the same for a tap on the scroll view.
void BabyHomeViewController::asDidSelect(const std::any& /*object*/, const ui::IndexPath& /*indexPath*/) {
    dismissKeyboard(true);
    if (type_ == 0) setTextInputbarHidden(true, true);
}

void BabyHomeViewController::didTapScrollView(ui::GestureRecognizer& /*gesture*/) {
    dismissKeyboard(true);
    if (type_ == 0) setTextInputbarHidden(true, true);
}

// The faces go down together with the keyboard, so the next input begins with the ordinary keys.
void BabyHomeViewController::dismissKeyboard(bool animated) {
    ui::TextInputViewController::dismissKeyboard(animated);
    (void)commentbar::takeFacesDown(*this);
}

// The right button switches between keys and faces and does not send, so it can be pressed even
// with an empty field. The question also serves to bring the send state up to date.
bool BabyHomeViewController::canPressRightButton() const {
    commentbar::showSendState(*this);
    return true;
}

// takeFacesDown answers false when no faces were up, and then they are put up; so each press
// switches to the other input.
void BabyHomeViewController::didPressRightButton() {
    if (!commentbar::takeFacesDown(*this)) (void)commentbar::putFacesUp(*this);
    auto tv = textView();
    // The new input view appears once the text view reloads its input views. A field that was not
    // being edited is then given the keyboard, so that a press opens it.
    tv->reloadInputViews();
    if (!tv->isFirstResponder()) (void)tv->becomeFirstResponder();
}

bool BabyHomeViewController::textViewShouldChangeTextInRange(ui::TextView& textView, gfx::Range /*range*/,
                                                             const std::string& replacement) {
    // Changes to a field the member is not typing in pass without being examined.
    if (!textView.isFirstResponder()) return true;
    // An empty replacement is a deletion and is not checked, so an emoji that got in can still be
    // erased.
    if (!replacement.empty() && commentbar::refuseEmojiInput(*this, textView, babyhome::kFlashSeconds))
        return false;
    // The return key sends, and answering false keeps its line break out of the text. The
    // replacement must be exactly one line break, so pasted text with a break among other
    // characters is not taken for the key.
    if (replacement == "\n") {
        sendCommend();
        return false;
    }
    return true;
}

void BabyHomeViewController::textViewDidBeginEditing(ui::TextView& textView) {
    ASTextInputViewController::textViewDidBeginEditing(textView);
    if (type_ == 1)
        if (auto row = addDetilCommentCell()) babyhome::detailRowBeganCommentInput(*row);
}

void BabyHomeViewController::textViewDidChange(ui::TextView& textView) {
    // Runs before the base sees the change, so the base works with the text that is really left.
    commentbar::dropPastedEmoji(textView);
    ASTextInputViewController::textViewDidChange(textView);
}

void BabyHomeViewController::sendCommend() {
    // Posts the typed text to the record chosen in openCommentInput. The text is kept in a local
    // copy too, so that the failure handler can put it back.
    const std::string text = textView()->text();
    if (blankText(text)) return;
    // A second send while one is on its way would post the same comment twice.
    if (sendingComment_) return;
    auto source = babyHomeDataSource();
    // The record and the text are taken now: rows may move or be rebuilt before the answer.
    std::shared_ptr<Feed> feed = commentedFeed_.lock();
    // When the remembered record is gone, the row index stands in for it. It is checked against
    // the present size, as rows may have been removed since.
    if (!feed && source && commentIndex_ >= 0 &&
        static_cast<std::size_t>(commentIndex_) < source->feeds().size())
        feed = source->feeds()[static_cast<std::size_t>(commentIndex_)];
    auto share = feed ? feed->share() : nullptr;
    if (!share || json::member(param(), "babyid") == nullptr) {
        VLOG_WARN("comment without a record to comment on: not sent");
        return;
    }
    const std::string content = removeEmoji(emojiText(*textView()));
    dismissKeyboard(true);
    if (type_ == 0) setTextInputbarHidden(true, true);
    json::Value params{{"itemid", share->shareId()}, {"content", content}, {"type", 1}};
    // Present just for a reply; its absence makes this a comment on the record itself.
    if (replyComment_) params["replyid"] = replyComment_->commentId();
    auto request = API::Common::Comment::post(params);
    if (!request) return;
    // Raised only once there is a request, and lowered first thing in either answer. Set any
    // earlier, the return above would leave it up and block later comments.
    sendingComment_ = true;
    // Held weakly because the table may drop or rebuild the node before the answer comes; the
    // success handler then looks for another node showing the same record.
    std::weak_ptr<nodes::CellNode> row;
    if (type_ == 0)
        row = addCommentCell_.lock();
    else
        row = addDetilCommentCell_.lock();
    auto weak = fnd::weakFrom(this);
    // The failure handler holds the page strongly until the answer, so the typed text has a field
    // to return to even if the page was left.
    auto self = std::static_pointer_cast<BabyHomeViewController>(shared_from_this());
    request->perform(
        [weak, feed, content, row](const ApiResult& result) {
            auto page = weak.lock();
            if (!page) return;
            page->sendingComment_ = false;
            if (page->listVc_) page->listVc_->refresh();
            // Built from the server's answer and the text sent, so the comment can be shown
            // without loading the record again.
            auto comment = recordrows::makePostedComment(result.result, content, feed);
            if (auto written = recordrows::appendComment(*feed, comment); !written.ok()) {
                VLOG_ERROR("posted comment not kept: {}", written.error().message);
                return;
            }
            page->textView()->setText("");
            // The cached draft goes along with the field's text, so the posted comment is not
            // offered again.
            page->clearCachedText();
            // The row is found by the record it shows: it may have been rebuilt in the meantime.
            std::shared_ptr<nodes::CellNode> node = row.lock();
            if (!node || babyhome::rowFeed(*node) != feed) {
                node = nullptr;
                for (const auto& shown : page->tableViewAs()->visibleNodes())
                    if (shown && babyhome::rowFeed(*shown) == feed) node = shown;
            }
            // A record with no visible row needs no drawing; appendComment has already put the
            // comment into the record.
            if (node) babyhome::addCommentToRow(*node, *comment);
            if (page->type_ == 1) {
                // The record is one long row, so the new comment is reached by scrolling to that
                // row's bottom, after 0.3 s in which the row can take its new height.
                dispatch::main().after(0.3, [page] {
                    page->tableViewAs()->scrollToRow(ui::IndexPath::forRow(0, 0),
                                                     ui::TableViewScrollPosition::Bottom, true);
                });
            }
        },
        [self, text](const APIError& error) {
            self->sendingComment_ = false;
            // What the member typed stays, so the comment can be sent again.
            self->textView()->setText(text);
            recordrows::showFailure(error);
        });
}

// --- liking the child -------------------------------------------------------------------

void BabyHomeViewController::zanButtonAction(const std::shared_ptr<ui::Button>& button) {
    // Lets a heart grow and fade over the button, then sends the like. The button gets its liked
    // picture when the animation ends, without waiting for the server. The like guide calls this
    // too, as if the button had been tapped.
    if (!button) return;
    auto heart = ui::make<ui::ImageView>(button->imageView() ? button->imageView()->frame() : ui::Rect{});
    // The heart keeps the position of the button's picture but has a fixed size of 33, which the
    // animation doubles to 66.
    auto f = heart->frame();
    f.size = {33, 33};
    heart->setFrame(f);
    button->addSubview(heart);
    // zanStatus chooses just the picture of the moving heart; a request goes out for each tap,
    // also when the child is already liked.
    const std::string image = zanStatus == 1 ? "like04" : "like03";
    auto weak = fnd::weakFrom(this);
    std::weak_ptr<ui::Button> weakButton = button;
    ui::Animator::animate(
        0.25,
        [heart, image] {
            heart->setImage(gfx::Image::named(image));
            heart->setTransform(gfx::AffineTransform::makeScale(2, 2));
            heart->setAlpha(0);
        },
        [weak, weakButton, heart](bool) {
            if (auto b = weakButton.lock()) b->setImage(gfx::Image::named("like04"));
            // The heart was added for this one tap, so it is taken off again; otherwise each tap
            // would leave an invisible view on the button.
            heart->removeFromSuperview();
            if (auto self = weak.lock()) self->requestZan();
        });
}

// Sends the like and shows the growth number that the server answers with.
void BabyHomeViewController::requestZan() {
    auto request =
        API::Common::Favorite::babyPraise(json::Value{{"babyid", param().value("babyid", json::Value(""))}});
    if (!request) return;
    auto weak = fnd::weakFrom(this);
    request->perform(
        [weak](const ApiResult& result) {
            auto self = weak.lock();
            if (!self) return;
            // Looked up when the answer comes, because a load in the meantime may have replaced
            // the header the tap was made on.
            auto header = self->shownHeader();
            if (!header) return;
            const json::Value* n = json::member(result.result, "HappinessNum");
            if (auto b = header->happyBtn()) b->setTitle("成长值 " + (n ? textOf(*n) : std::string()));
        },
        [](const APIError& error) { flashFailure(error); });
}

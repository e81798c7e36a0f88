// The family timeline over the fixture server, driven as the member drives it: opened by its
// route, paged, liked, commented on, answered to and cleaned up, with records from this device.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "../../DesktopWindowFixture.h"
#include "PhotoBrowser/PhotoGroupView.h"
#include "Picker/AssetCell.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PhotoPickerController.h"
#include "Picker/PickerRegistration.h"
#include "RecordListTest.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/FaceInputView.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/Base/PlaceholderView.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/Launch/URLNavigationMap.h"
#include "ViewControllers/TimeLine/TimeLineCellNode.h"
#include "ViewControllers/TimeLine/TimeLineDataSource.h"
#include "ViewControllers/TimeLine/TimeLineHeaderView.h"
#include "ViewControllers/TimeLine/TimeLineModel.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "driving/UiDriver.h"
#include "photos/ScriptedPhotoLibrary.h"
#include "ui/ImageCropViewController.h"
#include "ui/Nib.h"
#include "ui/Router.h"
#include "ui/Screen.h"

namespace {

class TimeLineFeedTest : public RecordListTest {
protected:
    std::shared_ptr<TimeLineViewController> open(std::int64_t type = 0, std::int64_t shareid = 0) {
        auto screen = std::make_shared<TimeLineViewController>();
        screen->setType(type);
        screen->setShareid(shareid);
        tab(0)->pushViewController(screen, false);
        drain();
        return screen;
    }
    // Stores a record the member has just written, waiting for its pictures, newest of all.
    fnd::Status writeRecordOnTheDevice() {
        auto handle = database();
        if (!handle) return fnd::makeError("test", 1, "no database");
        auto entry = std::make_shared<Feed>();
        auto record = std::make_shared<Share>();
        record->setTitle("刚写的记录");
        record->setStatus(Share::WaitingForPictures);
        record->setSync(1);
        record->setTimestamp(4e9);
        record->setTime("刚刚");
        record->setUserId(1001);
        entry->setShare(record);
        return handle->write([&] { return handle->add(entry); });
    }
    std::shared_ptr<TimeLineDataSource> source(const TimeLineViewController& s) const {
        return s.timeLineDataSource();
    }
    bool loaded(const TimeLineViewController& s, std::size_t rows) const {
        auto src = source(s);
        return src && src->feeds().size() >= rows;
    }
    std::shared_ptr<TimeLineCellNode> cell(const TimeLineViewController& s, std::int64_t row) {
        s.tableViewAs()->waitUntilAllUpdatesAreCommitted();
        return std::dynamic_pointer_cast<TimeLineCellNode>(
            s.tableViewAs()->nodeForRow(ui::IndexPath::forRow(row, 0)));
    }
    // The first row whose record the member did not post, and its row.
    std::int64_t rowOfOthers(const TimeLineViewController& s) {
        const auto& feeds = source(s)->feeds();
        for (std::size_t i = 0; i < feeds.size(); ++i) {
            if (feeds[i]->share() && feeds[i]->share()->userId() != 1001) return static_cast<std::int64_t>(i);
        }
        return -1;
    }

    harness::UiDriver driver{window};
};

TEST_F(TimeLineFeedTest, TheFeedRouteOpensTheFeedWithItsHeaderAndPagesOn) {
    URLNavigationMap::registerRoutes();
    ui::Router::shared().setNavigationControllerProvider([this] { return tab(0); });
    ASSERT_TRUE(ui::Router::shared().open("feed"));
    drain();
    auto screen = std::dynamic_pointer_cast<TimeLineViewController>(tab(0)->topViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(runUntil([&] {
        drain();
        return loaded(*screen, 10);
    }));
    settle();
    EXPECT_EQ(screen->title(), "亲友圈");
    EXPECT_TRUE(screen->isTextInputbarHidden());
    auto first = server->requestsFor("Center/Feed/getFamilyFeed");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(requestField(first.front(), "limit"), "10");
    EXPECT_EQ(requestField(first.front(), "offset"), "0");
    // The header holds the member and the unread notice of the father's like.
    ASSERT_TRUE(screen->timeLineHeader());
    EXPECT_EQ(screen->timeLineHeader()->nameLabel()->text(), "小雨妈妈");
    EXPECT_FALSE(screen->timeLineHeader()->tipBtn()->isHidden());
    EXPECT_EQ(screen->timeLineHeader()->tipLabel()->text(), "小孩有1条新消息");
    // The member's avatar and the notice's avatar come from their addresses.
    auto header = screen->timeLineHeader();
    EXPECT_TRUE(runUntil([&] {
        drain();
        return header->avaterImageView()->image() && header->tipAvaterImageView()->image();
    }));

    // Paging on: the next pages append, no row twice, and the footer comes after the last.
    for (int page = 1; page <= 2; ++page) {
        screen->loadMoreControlDidLoadMore(*screen->loadmoreControl());
        ASSERT_TRUE(runUntil([&] {
            drain();
            return loaded(*screen, std::min<std::size_t>(23, 10 * (page + 1)));
        }));
        settle();
    }
    const auto& feeds = source(*screen)->feeds();
    EXPECT_EQ(feeds.size(), 23u);
    std::set<std::int64_t> ids;
    for (const auto& f : feeds) ids.insert(f->share()->shareId());
    EXPECT_EQ(ids.size(), 23u);
    EXPECT_EQ(screen->tableViewAs()->numberOfRows(0), 23);
    EXPECT_TRUE(screen->tableViewAs()->view()->tableFooterView());

    // The notice tip leads to the notice list.
    ASSERT_TRUE(driver.tap(screen->timeLineHeader()->tipBtn()).ok());
    settle();
    EXPECT_EQ(ui::Router::topMostViewController()->className(), "TimeLineNoticeViewController");
}

TEST_F(TimeLineFeedTest, LikeUnlikeCommentReplyAndDeleteTheOwnComment) {
    auto screen = open();
    ASSERT_TRUE(runUntil([&] {
        drain();
        return loaded(*screen, 10);
    }));
    settle();
    const auto row = rowOfOthers(*screen);
    ASSERT_GE(row, 0);
    auto c = cell(*screen, row);
    ASSERT_TRUE(c);
    auto entry = c->feed();
    const auto likesBefore = entry->like().size();
    const bool likedBefore = entry->share()->isLike() != 0;

    // The more button opens the bar; its like button likes (or unlikes) the record.
    c->moreDidTap();
    settle(0.4);
    EXPECT_EQ(c->popBar()->alpha(), 1);
    c->popBar()->like()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(answered(likedBefore ? "Common/Favorite/remove" : "Common/Favorite/add", 1));
    ASSERT_TRUE(until([&] { return !c->popBar()->like()->isSelected(); }));
    EXPECT_EQ(entry->like().size(), likedBefore ? likesBefore - 1 : likesBefore + 1);
    // And back again.
    c->likeDidTap(*c->popBar()->like());
    ASSERT_TRUE(answered(likedBefore ? "Common/Favorite/add" : "Common/Favorite/remove", 1));
    ASSERT_TRUE(until([&] { return !c->popBar()->like()->isSelected(); }));
    EXPECT_EQ(entry->like().size(), likesBefore);
    EXPECT_EQ(entry->share()->isLike() != 0, likedBefore);

    // A comment typed and sent with Return shows once, as the block's last line.
    c->commDidTap();
    drain();
    EXPECT_FALSE(screen->isTextInputbarHidden());
    ASSERT_TRUE(driver.typeText("真可爱").ok());
    const auto linesBefore = c->likeCommentNode()->commentTextNodes().size();
    const auto commentsBefore = entry->comment().size();
    ASSERT_TRUE(driver.pressReturn().ok());
    ASSERT_TRUE(answered("Common/Comment/post", 1));
    ASSERT_TRUE(until([&] { return entry->comment().size() > commentsBefore; }));
    auto post = server->requestsFor("Common/Comment/post").back();
    EXPECT_EQ(requestField(post, "itemid"), std::to_string(entry->share()->shareId()));
    EXPECT_EQ(requestField(post, "content"), "真可爱");
    EXPECT_EQ(requestField(post, "replyid"), "");
    ASSERT_EQ(entry->comment().size(), commentsBefore + 1);
    auto mine = entry->comment().atAs<Comment>(commentsBefore);
    EXPECT_EQ(mine->content(), "真可爱");
    EXPECT_EQ(mine->time(), "刚刚");
    EXPECT_EQ(c->likeCommentNode()->commentTextNodes().size(), linesBefore + 1);
    EXPECT_EQ(screen->textView()->text(), "");

    // The member's own line offers deletion; it leaves the record and the block.
    auto line = c->likeCommentNode()->commentTextNodes().back();
    c->commentDidTap(*line);
    drain();
    ASSERT_TRUE(driver.visibleAlert());
    ASSERT_TRUE(driver.tapAlertAction("删除").ok());
    ASSERT_TRUE(answered("Common/Comment/remove", 1));
    ASSERT_TRUE(until([&] { return entry->comment().size() == commentsBefore; }));
    EXPECT_EQ(requestField(server->requestsFor("Common/Comment/remove").back(), "commentid"),
              std::to_string(mine->commentId()));
    EXPECT_EQ(entry->comment().size(), commentsBefore);
    EXPECT_EQ(c->likeCommentNode()->commentTextNodes().size(), linesBefore);
}

// Every way into a member's page from the feed (a name link in the row, the poster's name in the
// content, the header's avatar) opens the page of a real member and nothing for an id that names
// nobody: a link whose id is 0 or not a number, a header whose member is not known yet.
TEST_F(TimeLineFeedTest, MemberLinksOpenTheMembersPageAndNothingForAnIdThatNamesNobody) {
    auto screen = open();
    ASSERT_TRUE(runUntil([&] {
        drain();
        return loaded(*screen, 10);
    }));
    settle();
    auto c = cell(*screen, 0);
    ASSERT_TRUE(c);
    const auto nameLink = [](nodes::TextNode& node, nodes::TextNodeDelegate& owner, const std::string& id) {
        owner.tappedLink(node, "User_" + id, std::string(gfx::kLinkAttributeName), {}, {});
    };
    struct Tap {
        const char* where;
        std::function<void(const std::string& id)> tap;
    };
    const std::vector<Tap> taps = {
        {"list row", [&](const std::string& id) { nameLink(*c->contentNode()->titleLabel(), *c, id); }},
        {"content node",
         [&](const std::string& id) { nameLink(*c->contentNode()->titleLabel(), *c->contentNode(), id); }},
        {"header avatar",
         [&](const std::string& id) {
             auto page = std::dynamic_pointer_cast<TimeLineModel>(source(*screen)->model());
             page->userInfoRef()["UserId"] = id;
             EXPECT_TRUE(driver.tap(screen->timeLineHeader()->avaterBtn()).ok());
         }},
    };
    for (const auto& t : taps) {
        for (const std::string nobody : {"0", "-4", "abc", ""}) {
            SCOPED_TRACE(std::string(t.where) + " with id \"" + nobody + "\"");
            t.tap(nobody);
            settle();
            EXPECT_EQ(tab(0)->topViewController(), screen);
        }
        SCOPED_TRACE(t.where);
        t.tap("1002");
        settle();
        auto relative =
            std::dynamic_pointer_cast<RelationshipSettingViewController>(tab(0)->topViewController());
        ASSERT_TRUE(relative);
        EXPECT_EQ(relative->fid, "1002");
        tab(0)->popViewController(false);
        settle();
    }
}

// The face button swaps in the shared face keyboard, whose send button then sends for this screen;
// sending takes the faces down again and leaves the send button to whoever puts them up next.
TEST_F(TimeLineFeedTest, TheFaceKeyboardSendsTheCommentAndIsLeftWhenItIsSent) {
    auto screen = open();
    ASSERT_TRUE(runUntil([&] {
        drain();
        return loaded(*screen, 10);
    }));
    settle();
    auto c = cell(*screen, rowOfOthers(*screen));
    ASSERT_TRUE(c);
    auto face = FaceInputView::sharedInstance();
    ASSERT_TRUE(face);
    auto send = face->sendBtn.lock();
    ASSERT_TRUE(send);
    const auto sendActions = send->actionCount(ui::ControlEvent::TouchUpInside);

    c->commDidTap();
    drain();
    ASSERT_TRUE(driver.typeText("好看").ok());
    screen->rightButton()->sendActions(ui::ControlEvent::TouchUpInside);
    drain();
    EXPECT_EQ(screen->textView()->inputView(), face);
    EXPECT_EQ(send->actionCount(ui::ControlEvent::TouchUpInside), sendActions + 1);

    send->sendActions(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(answered("Common/Comment/post", 1));
    EXPECT_EQ(requestField(server->requestsFor("Common/Comment/post").back(), "content"), "好看");
    EXPECT_EQ(screen->textView()->inputView(), nullptr);
    EXPECT_EQ(send->actionCount(ui::ControlEvent::TouchUpInside), sendActions);
}

TEST_F(TimeLineFeedTest, ACommentAnswerGoesToTheRecordItWasSentForEvenWhenRowsMoved) {
    auto screen = open();
    ASSERT_TRUE(runUntil([&] {
        drain();
        return loaded(*screen, 10);
    }));
    settle();
    auto c = cell(*screen, 2);
    ASSERT_TRUE(c);
    auto entry = c->feed();
    const auto before = entry->comment().size();
    c->commDidTap();
    drain();
    ASSERT_TRUE(driver.typeText("第三条").ok());
    // The list is rebuilt while the comment travels: new objects, rows that may have moved.
    screen->sendCommend();
    screen->refresh();
    ASSERT_TRUE(answered("Common/Comment/post", 1));
    ASSERT_TRUE(until([&] { return entry->comment().size() > before; }));
    settle();
    EXPECT_EQ(entry->comment().size(), before + 1);
    EXPECT_EQ(entry->comment().atAs<Comment>(before)->content(), "第三条");
    for (const auto& f : source(*screen)->feeds()) {
        if (f == entry) continue;
        for (std::size_t i = 0; i < f->comment().size(); ++i)
            EXPECT_NE(f->comment().atAs<Comment>(i)->time(), "刚刚");
    }
}

TEST_F(TimeLineFeedTest, ARecordWrittenOnTheDeviceShowsAtOnceAndFollowsTheQueue) {
    auto screen = open();
    ASSERT_TRUE(runUntil([&] {
        drain();
        return loaded(*screen, 10);
    }));
    settle();
    auto handle = database();
    ASSERT_TRUE(handle);
    ASSERT_TRUE(writeRecordOnTheDevice().ok());
    settle();
    auto& feeds = source(*screen)->feeds();
    ASSERT_FALSE(feeds.empty());
    ASSERT_TRUE(feeds.front()->share());
    EXPECT_EQ(feeds.front()->share()->title(), "刚写的记录");
    EXPECT_EQ(screen->tableViewAs()->numberOfRows(0), static_cast<std::int64_t>(feeds.size()));
    // Not posted yet: the more button only tells the member to wait.
    auto top = cell(*screen, 0);
    ASSERT_TRUE(top);
    top->moreDidTap();
    settle(0.4);
    EXPECT_NE(top->popBar()->alpha(), 1);

    // The queue posts it: only the record changes, and the row's time line is redrawn.
    auto stored = feeds.front()->share();
    ASSERT_TRUE(handle
                    ->write([&] {
                        stored->setStatus(Share::Posted);
                        stored->setShareId(9999);
                        stored->setTime("1分钟前");
                        return fnd::Status{};
                    })
                    .ok());
    settle();
    auto redrawn = cell(*screen, 0);
    ASSERT_TRUE(redrawn);
    EXPECT_NE(redrawn->contentNode()->timeLine()->timeLabel()->attributedText().string().find("1分钟前"),
              std::string::npos);
}

TEST_F(TimeLineFeedTest, TheNoMoreDataLabelStaysUnderTheLastRowWhenTheListChangesItsRows) {
    auto screen = open();
    ASSERT_TRUE(until([&] { return loaded(*screen, 10); }));
    settle();
    auto list = screen->tableViewAs();
    auto table = list->view();
    auto footer = screen->loadmoreControl();
    ASSERT_TRUE(footer);
    // Paged to the end of the family's 23 records as the footer pages, with the table it watches:
    // the footer says there are no more.
    for (int page = 1; page <= 2; ++page) {
        footer->setScrollView(table);
        screen->loadMoreControlDidLoadMore(*footer);
        ASSERT_TRUE(until([&] { return loaded(*screen, std::min<std::size_t>(23, 10 * (page + 1))); }));
        settle();
    }
    ASSERT_EQ(source(*screen)->feeds().size(), 23u);
    ASSERT_FALSE(footer->labelInfo()->isHidden());
    // Back at the top, where a record that comes in is scrolled to.
    table->setContentOffset({0, 0});
    settle(1.0);
    // Where a scroll would place it: at the end of the rows, or the bottom of a short list.
    auto underTheLastRow = [&](const char* what) {
        SCOPED_TRACE(what);
        list->waitUntilAllUpdatesAreCommitted();
        table->layoutIfNeeded();
        list->waitUntilAllUpdatesAreCommitted();
        const auto rows = list->numberOfRows(0);
        ASSERT_GT(rows, 0);
        const auto last = table->rectForRow(ui::IndexPath::forRow(rows - 1, 0));
        EXPECT_FALSE(footer->labelInfo()->isHidden());
        EXPECT_GE(footer->frame().origin.y, last.maxY());
        EXPECT_DOUBLE_EQ(footer->frame().origin.y,
                         std::max(table->contentSize().height, table->frame().size.height));
    };
    underTheLastRow("paged to the end");

    // A record written on this device comes in at the top.
    const double endBefore = table->contentSize().height;
    ASSERT_TRUE(writeRecordOnTheDevice().ok());
    ASSERT_TRUE(until([&] { return source(*screen)->feeds().size() == 24; }));
    settle(1.0);
    ASSERT_EQ(list->numberOfRows(0), 24);
    EXPECT_GT(table->contentSize().height, endBefore);
    underTheLastRow("after a record came in at the top");

    // The member deletes one of the own records from its row.
    const auto& feeds = source(*screen)->feeds();
    std::int64_t row = -1;
    for (std::size_t i = 1; i < feeds.size() && row < 0; ++i)
        if (feeds[i]->share()->userId() == 1001 && feeds[i]->share()->shareId() > 0)
            row = static_cast<std::int64_t>(i);
    ASSERT_GE(row, 0);
    cell(*screen, row)->deleteRecord();
    drain();
    ASSERT_TRUE(driver.tapAlertAction("删除").ok());
    ASSERT_TRUE(until([&] { return source(*screen)->feeds().size() == 23; }));
    settle(1.0);
    underTheLastRow("after a row was deleted");
}

TEST_F(TimeLineFeedTest, DeletingOwnRecordsLeavesTheEmptyRowAndADetailOfAGoneRecordStaysStill) {
    // A detail whose record is gone answers 201: no description line, no reload on a tap.
    auto detail = open(1, 424242);
    ASSERT_TRUE(answered("Center/Share/getShare", 1));
    auto place = std::dynamic_pointer_cast<PlaceholderView>(detail->placeholderStates()->errorView());
    ASSERT_TRUE(place);
    ASSERT_TRUE(until([&] { return !place->isUserInteractionEnabled(); }));
    settle();
    EXPECT_EQ(detail->title(), "详情");
    EXPECT_EQ(requestField(server->requestsFor("Center/Share/getShare").front(), "shareid"), "424242");
    EXPECT_EQ(place->tipTitleLabel()->text(), "该记录已被删除");
    EXPECT_FALSE(place->isUserInteractionEnabled());
    EXPECT_TRUE(place->tipDescLabel()->isHidden());
    tab(0)->popToRootViewController(false);
    drain();

    // The member's own record deleted from its row: gone from the list and from the model.
    auto screen = open();
    ASSERT_TRUE(runUntil([&] {
        drain();
        return loaded(*screen, 10);
    }));
    settle();
    const auto& feeds = source(*screen)->feeds();
    std::int64_t row = -1;
    for (std::size_t i = 0; i < feeds.size(); ++i)
        if (feeds[i]->share()->userId() == 1001) row = static_cast<std::int64_t>(i), i = feeds.size();
    ASSERT_GE(row, 0);
    const auto shareId = feeds[static_cast<std::size_t>(row)]->share()->shareId();
    const auto count = feeds.size();
    auto c = cell(*screen, row);
    c->deleteRecord();
    drain();
    ASSERT_TRUE(driver.tapAlertAction("删除").ok());
    ASSERT_TRUE(answered("Center/Share/delShare", 1));
    ASSERT_TRUE(until([&] { return source(*screen)->feeds().size() == count - 1; }));
    settle();
    EXPECT_EQ(requestField(server->requestsFor("Center/Share/delShare").back(), "shareid"),
              std::to_string(shareId));
    EXPECT_EQ(source(*screen)->feeds().size(), count - 1);
    EXPECT_EQ(screen->tableViewAs()->numberOfRows(0), static_cast<std::int64_t>(count - 1));

    // Down to nothing: the empty row.
    source(*screen)->feeds().clear();
    screen->tableViewAs()->reloadData();
    screen->tableViewAs()->waitUntilAllUpdatesAreCommitted();
    EXPECT_EQ(screen->tableViewAs()->numberOfRows(0), 1);
    EXPECT_EQ(screen->tableViewAs()->nodeForRow(ui::IndexPath::forRow(0, 0))->className(),
              "TimeLineEmptyCellNode");
}

TEST_F(TimeLineFeedTest, PullingDownPastTheThresholdRefreshesTheFirstPageAndTheSpinnerReturns) {
    auto screen = open();
    ASSERT_TRUE(until([&] { return loaded(*screen, 10); }));
    settle();
    const auto before = server->requestsFor("Center/Feed/getFamilyFeed").size();
    auto table = screen->tableViewAs()->view();
    auto delegate = screen->delegate();
    // A short pull lets go below the threshold: the spinner goes back, nothing reloads.
    table->setContentOffset({0, -80});
    delegate->scrollViewDidScroll(*table);
    EXPECT_FALSE(screen->startRefreshing());
    delegate->scrollViewDidEndDragging(*table, false);
    settle(1);
    EXPECT_EQ(server->requestsFor("Center/Feed/getFamilyFeed").size(), before);
    EXPECT_DOUBLE_EQ(screen->timeLineReflashImageView()->center().y, 40);
    // A long one turns the spinner and asks the network (not the cache) for the first page.
    table->setContentOffset({0, -140});
    delegate->scrollViewDidScroll(*table);
    EXPECT_TRUE(screen->startRefreshing());
    EXPECT_DOUBLE_EQ(screen->timeLineReflashImageView()->center().y, 100);
    delegate->scrollViewDidEndDragging(*table, false);
    EXPECT_TRUE(screen->isRefreshing());
    settle(0.6);
    ASSERT_TRUE(answered("Center/Feed/getFamilyFeed", before + 1));
    EXPECT_EQ(requestField(server->requestsFor("Center/Feed/getFamilyFeed").back(), "offset"), "0");
    // The page's answer, then 0.5 s and the 0.4 s return.
    ASSERT_TRUE(until([&] {
        advance(0.1);
        return !screen->isRefreshing();
    }));
    settle();
    EXPECT_FALSE(screen->isRefreshing());
    EXPECT_DOUBLE_EQ(screen->timeLineReflashImageView()->center().y, 40);
}

// Opened below an opaque bar (the discover tab makes its bar opaque), the screen's view starts
// under the bar: the spinner still rests behind the bar, at the window's centre y of 40, follows
// the same pull to the same places in the window and comes back behind the bar after a refresh.
TEST_F(TimeLineFeedTest, UnderAnOpaqueBarTheSpinnerRestsBehindTheBarAndFollowsThePull) {
    tab(0)->navigationBar()->translucent = false;
    auto screen = open();
    ASSERT_TRUE(until([&] { return loaded(*screen, 10); }));
    settle(1);  // the first page's return of the spinner
    window->layoutIfNeeded();
    const auto bar = tab(0)->navigationBar()->convertRectToView(tab(0)->navigationBar()->bounds(), nullptr);
    ASSERT_DOUBLE_EQ(screen->view()->convertPointToView({0, 0}, nullptr).y, bar.maxY())
        << "the view starts below";
    auto spinner = screen->timeLineReflashImageView();
    auto inWindow = [&] { return spinner->convertRectToView(spinner->bounds(), nullptr); };
    EXPECT_DOUBLE_EQ(inWindow().midY(), 40);
    EXPECT_LE(inWindow().maxY(), bar.maxY()) << "at rest the spinner is behind the bar";
    const auto before = server->requestsFor("Center/Feed/getFamilyFeed").size();
    auto table = screen->tableViewAs()->view();
    auto delegate = screen->delegate();
    // The list rests at 0 here: a pull of 50 points stands the spinner at 90 in the window, as
    // under a translucent bar; one of 76 arms it at 100.
    table->setContentOffset({0, -50});
    delegate->scrollViewDidScroll(*table);
    EXPECT_DOUBLE_EQ(inWindow().midY(), 90);
    EXPECT_FALSE(screen->startRefreshing());
    table->setContentOffset({0, -76});
    delegate->scrollViewDidScroll(*table);
    EXPECT_DOUBLE_EQ(inWindow().midY(), 100);
    EXPECT_TRUE(screen->startRefreshing());
    delegate->scrollViewDidEndDragging(*table, false);
    // Let go, the list springs back to its rest.
    table->setContentOffset({0, 0});
    delegate->scrollViewDidScroll(*table);
    settle(0.6);
    ASSERT_TRUE(answered("Center/Feed/getFamilyFeed", before + 1));
    EXPECT_TRUE(screen->isRefreshing());
    // The page's answer, then 0.5 s and the 0.4 s return.
    ASSERT_TRUE(until([&] {
        advance(0.1);
        return !screen->isRefreshing();
    }));
    settle();
    EXPECT_DOUBLE_EQ(inWindow().midY(), 40);
    EXPECT_LE(inWindow().maxY(), bar.maxY());
}

TEST_F(TimeLineFeedTest, ThePopUpBarKeepsItsSizeAndTheMoreButtonUnderItClosesIt) {
    auto screen = open();
    ASSERT_TRUE(until([&] { return loaded(*screen, 10); }));
    settle();
    auto c = cell(*screen, 0);
    ASSERT_TRUE(c);
    // The list rests below the bar with its header showing: a short drag brings the first
    // record's more button up.
    ASSERT_TRUE(driver.drag(driver.findById("timeLine.cover"), {0, -120}).ok());
    settle(1);
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap(driver.findById("more")).ok());
    settle(0.4);
    ASSERT_EQ(c->popBar()->alpha(), 1);
    // Its own size, though it reaches past the row's edge.
    EXPECT_EQ(c->popBar()->frame().size, (ui::Size{270, 37}));
    // The buttons take their taps; past them the bar lets the "more" button under it take its own.
    ASSERT_TRUE(driver.tap(driver.findById("more")).ok());
    settle(0.4);
    EXPECT_EQ(c->popBar()->alpha(), 0);
    ASSERT_TRUE(driver.tap(driver.findById("more")).ok());
    settle(0.4);
    ASSERT_EQ(c->popBar()->alpha(), 1);
    ASSERT_TRUE(driver.tap(c->popBar()->comm()->view()).ok());
    settle(0.4);
    EXPECT_FALSE(screen->isTextInputbarHidden());
}

TEST_F(TimeLineFeedTest, ACoverChangeUploadsLargeEnoughCropsAndShowsTheOneUploaded) {
    // The real crop picker over a library of two square photos, the newest first in its grid.
    registerPhotoPicker();
    ToolUntil::setWindowProvider([this] { return window; });
    auto library = media::ScriptedPhotoLibrary::installed();
    auto addPhoto = [&](double side, double day) {
        media::ScriptedAsset a;
        a.image = gfx::Image::filled(gfx::Color::green(), {side, side});
        a.creationDate = fnd::Date(1.45e9 + 86400.0 * day);
        library->addAsset(std::move(a));
    };
    addPhoto(600, 1);
    addPhoto(599, 2);
    auto screen = open();
    ASSERT_TRUE(until([&] { return loaded(*screen, 10); }));
    settle();
    auto header = screen->timeLineHeader();
    ASSERT_TRUE(header);
    // Cover, sheet, picker, a photo of the grid (item 0 is the camera), then the crop's choice.
    auto pick = [&](int item) {
        window->layoutIfNeeded();
        ASSERT_TRUE(driver.tap(driver.findById("timeLine.cover")).ok());
        settle(1);
        ASSERT_TRUE(driver.tapAlertAction("更换主页封面图").ok());
        settle(1);
        window->layoutIfNeeded();
        ASSERT_TRUE(driver.tap(driver.findById("picker.asset." + std::to_string(item))).ok());
        settle(1);
        auto crop =
            std::dynamic_pointer_cast<ui::ImageCropViewController>(ui::Router::topMostViewController());
        ASSERT_TRUE(crop);
        ASSERT_TRUE(crop->crop().ok());
        settle(1);
    };
    // 599 x 599: the picker closes first, then the alert says why; nothing is sent.
    pick(1);
    ASSERT_TRUE(driver.visibleAlert());
    EXPECT_EQ(driver.visibleAlert()->alertTitle(), std::optional<std::string>("提示"));
    EXPECT_EQ(driver.visibleAlert()->message(), std::optional<std::string>("图片尺寸过小"));
    EXPECT_FALSE(
        std::dynamic_pointer_cast<ImagePickerController>(driver.visibleAlert()->presentingViewController()));
    ASSERT_TRUE(driver.tapAlertAction("确定").ok());
    settle();
    EXPECT_TRUE(server->requestsFor("Center/User/uploadCover").empty());
    EXPECT_FALSE(header->tempCover());
    const auto shown = header->coverBtn()->imageForState(ui::ControlState::Normal);
    EXPECT_TRUE(!shown || shown->size() != (gfx::Size{599, 599}));

    // 600 x 600: one multipart upload under "上传中", the picker gone, the crop on the cover.
    pick(2);
    EXPECT_FALSE(driver.visibleAlert());
    ASSERT_TRUE(answered("Center/User/uploadCover", 1));
    ASSERT_TRUE(until(
        [&] { return header->coverBtn()->imageForState(ui::ControlState::Normal) == header->tempCover(); }));
    ASSERT_TRUE(header->tempCover());
    EXPECT_EQ(header->tempCover()->size(), (gfx::Size{600, 600}));
    EXPECT_EQ(ui::Router::topMostViewController(), screen);
    const auto uploads = server->requestsFor("Center/User/uploadCover");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads.front().parts.size(), 1u);
    EXPECT_EQ(uploads.front().parts[0].name, "cover");
    EXPECT_EQ(uploads.front().parts[0].fileName, "avatar.jpg");
    EXPECT_EQ(uploads.front().parts[0].contentType, "image/jpeg");
    const auto& huds = ui::Hud::history();
    EXPECT_TRUE(std::any_of(huds.begin(), huds.end(), [](const ui::HudRecord& r) {
        return r.kind == ui::HudKind::Loading && r.text == "上传中";
    }));
}

TEST_F(TimeLineFeedTest, ATappedPhotoOpensTheBrowserOnEveryPictureOfItsRecord) {
    auto screen = open();
    ASSERT_TRUE(until([&] { return loaded(*screen, 10); }));
    settle();
    const auto& feeds = source(*screen)->feeds();
    std::int64_t row = -1;
    for (std::size_t i = 0; i < feeds.size() && row < 0; ++i)
        if (feeds[i]->share() && feeds[i]->share()->pics().size() >= 2) row = static_cast<std::int64_t>(i);
    ASSERT_GE(row, 0) << "the sample feed has a record with several pictures";
    auto c = cell(*screen, row);
    ASSERT_TRUE(c);
    const auto& photos = c->contentNode()->photos();
    ASSERT_GE(photos.size(), 2u);
    c->contentNode()->didTapImage(*photos[1]);
    drain();
    auto browsers = driver.findByClass("PhotoGroupView");
    ASSERT_EQ(browsers.size(), 1u);
    auto browser = std::dynamic_pointer_cast<PhotoGroupView>(browsers.front());
    ASSERT_TRUE(browser);
    ASSERT_EQ(browser->groupItems().size(), photos.size());
    EXPECT_EQ(browser->groupItems()[1]->thumbView, photos[1]->view());
    EXPECT_EQ(browser->groupItems()[1]->largeImageURL, feeds[row]->share()->picAt(1)->size800());
    browser->dismiss();
    settle();
}

TEST_F(TimeLineFeedTest, PhotosPickedFromTheCameraButtonReachTheComposerOnceThePickerHasClosed) {
    auto library = media::ScriptedPhotoLibrary::installed();
    for (const char* id : {"P1", "P2"}) {
        media::ScriptedAsset photo;
        photo.localIdentifier = id;
        photo.pixelWidth = 1200;
        photo.pixelHeight = 900;
        photo.image = gfx::Image::filled(gfx::Color::rgba(0.8, 0.3, 0.2), {40, 30});
        library->addAsset(std::move(photo));
    }
    auto screen = open();
    ASSERT_TRUE(until([&] { return loaded(*screen, 1); }));
    settle();
    const auto& items = screen->navigationItem().rightBarButtonItems;
    ASSERT_FALSE(items.empty());
    ASSERT_TRUE(driver.tap(items.back()->customView).ok());
    settle();
    auto picker = std::dynamic_pointer_cast<ImagePickerController>(shell->tabs->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->maxImagesCount, 9);
    auto grid = std::dynamic_pointer_cast<PhotoPickerController>(picker->topViewController());
    ASSERT_TRUE(grid);
    grid->collectionView()->layoutIfNeeded();
    std::vector<std::shared_ptr<AssetCell>> cells;
    for (const auto& shown : grid->collectionView()->visibleCells())
        if (auto asset = std::dynamic_pointer_cast<AssetCell>(shown); asset && asset->model())
            cells.push_back(asset);
    ASSERT_EQ(cells.size(), 2u);
    for (const auto& c : cells) {
        ASSERT_TRUE(driver.tap(c->selectPhotoButton()).ok());
        settle();
    }
    ASSERT_TRUE(driver.tap(grid->okButton()).ok());
    ASSERT_TRUE(until([&] { return picker->isBeingDismissed(); }));
    // The composer is asked for 0.3 s after the picker returned, while it still closes.
    settle(1.0);
    EXPECT_FALSE(picker->presentingViewController());
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(shell->tabs->presentedViewController());
    ASSERT_TRUE(navigation);
    auto composer = composer::composerIn(*navigation);
    ASSERT_TRUE(composer);
    EXPECT_TRUE(composer->isVisible());
    EXPECT_EQ(composer->type, kComposerFamilyCircle);
    ASSERT_EQ(composer->selectedAssets.size(), 2u);
}

// The desktop window's wheel alone takes the member through the whole feed: turned on at the end of
// the rows, it pulls the list past its end as a finger does, so the next pages load; at the last
// one the footer's photo button comes fully into view above the window's bottom edge, and a
// click on it opens the photo picker.
TEST_F(TimeLineFeedTest, TheDesktopWindowsWheelPagesToTheFooterAndAClickOnItsPhotoButton) {
    const auto size = ui::Screen::main().bounds.size;
    checks::DesktopWindowFixture desktop;
    if (!desktop.open(window, [&] { settle(0.02); })) GTEST_SKIP() << desktop.whyNot();
    // As the discover tab opens it: over the whole screen, without the tab bar.
    auto screen = std::make_shared<TimeLineViewController>();
    screen->hidesBottomBarWhenPushed = true;
    tab(0)->pushViewController(screen, false);
    ASSERT_TRUE(until([&] { return loaded(*screen, 10); }));
    settle();
    auto table = screen->tableViewAs()->view();
    const auto onScreen = table->convertRectToView(table->bounds(), nullptr);
    const auto at = onScreen.center();

    // Turns of five notches, 20 ms apart; between turns the wheel rests and any page comes in.
    auto footerButton = [&]() -> std::shared_ptr<ui::Button> {
        auto footer = std::dynamic_pointer_cast<TimeLineFooterView>(table->tableFooterView());
        return footer ? footer->photoBtn() : nullptr;
    };
    auto buttonInView = [&] {
        auto button = footerButton();
        if (!button) return false;
        const auto r = button->convertRectToView(button->bounds(), nullptr);
        if (r.minY() < onScreen.minY() || r.maxY() > std::min(onScreen.maxY(), size.height)) return false;
        // Nothing stands over its lower edge.
        for (auto v = window->hitTest({r.midX(), r.maxY() - 1}); v; v = v->superview())
            if (v == button) return true;
        return false;
    };
    for (int turn = 0; turn < 60 && !buttonInView(); ++turn) {
        for (int notch = 0; notch < 5; ++notch) {
            desktop.wheelAt({static_cast<int>(at.x), static_cast<int>(at.y)}, true);
            desktop.pump();
        }
        ASSERT_TRUE(until(
            [&] { return screen->placeholderStates()->currentState() != ui::PlaceholderState::Loading; }));
        settle(0.5);
    }
    std::vector<std::string> offsets;
    for (const auto& r : server->requestsFor("Center/Feed/getFamilyFeed"))
        offsets.push_back(requestField(r, "offset"));
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), "20"), offsets.end())
        << "the third page was asked for";
    EXPECT_EQ(source(*screen)->feeds().size(), 23u);
    ASSERT_TRUE(buttonInView()) << "the footer's photo button is in view";
    // The last row stands whole between the navigation bar and the footer.
    const auto last = table->rectForRow(ui::IndexPath::forRow(22, 0));
    EXPECT_GE(table->convertRectToView(last, nullptr).minY(),
              onScreen.minY() + table->adjustedContentInset().top);
    EXPECT_FALSE(table->isDragging()) << "the wheel let go when it rested";

    desktop.click(*footerButton());
    desktop.pump();
    settle();
    auto picker = std::dynamic_pointer_cast<ImagePickerController>(shell->tabs->presentedViewController());
    ASSERT_TRUE(picker) << "the photo picker opened";
    EXPECT_EQ(picker->maxImagesCount, 9);
}

}  // namespace

// The header and the footer follow the width they are given: the cover spans it, the avatar
// keeps its margin at the right edge, the nick ends before the avatar, the tip and the photo
// button are centred.
TEST(TimeLineHeaderLayout, FollowsTheScreenWidth) {
    if (!ui::Nib::exists(kTimeLineHeaderViewNib)) TimeLineHeaderView::registerNibs();
    for (double w : {320.0, 375.0, 414.0}) {
        auto header = ui::Nib::loadView<TimeLineHeaderView>(kTimeLineHeaderViewNib);
        auto footer = ui::Nib::loadView<TimeLineFooterView>(kTimeLineFooterViewNib);
        ASSERT_TRUE(header.ok() && footer.ok());
        auto h = header.value();
        auto f = footer.value();
        h->setFrame({0, 0, w, kTimeLineHeaderHeight});
        f->setFrame({0, 0, w, kTimeLineFooterHeight});
        h->layoutIfNeeded();
        f->layoutIfNeeded();
        EXPECT_EQ(h->coverBtn()->frame().size.width, w) << w;
        EXPECT_EQ(h->coverImage()->frame().size.width, w) << w;
        EXPECT_EQ(h->avaterImageView()->frame().maxX(), w - 15) << w;
        EXPECT_EQ(h->avaterBtn()->frame(), h->avaterImageView()->frame()) << w;
        EXPECT_LT(h->nameLabel()->frame().maxX(), h->avaterImageView()->frame().minX()) << w;
        EXPECT_EQ(h->tipBtn()->frame().midX(), w / 2) << w;
        EXPECT_EQ(f->photoBtn()->frame().midX(), w / 2) << w;
    }
}

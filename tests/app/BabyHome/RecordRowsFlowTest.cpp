// The record rows driven as the member drives them, over the fixture server: a child's page of
// rows (a test page in the child page's place) and the timeline's single-record page. Likes with
// their request and the header's growth value, a refused like taken back, comments and replies,
// the deletion of an own comment, of a record (the next row takes the day's date; the last row
// leaves the empty row), the failed-upload bar's deletion and the photo browser.
#include <gtest/gtest.h>

#include "PhotoBrowser/PhotoGroupView.h"
#include "RecordListTest.h"
#include "RecordRowsTestPage.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ListFrameworkRegistration.h"
#include "Reusable/Base/MainBundle.h"
#include "Reusable/DataBaseManager.h"
#include "Reusable/Like.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeEmptyCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/RecordPhotoTiles.h"
#include "ViewControllers/TimeLine/TimeLineCellNode.h"
#include "ViewControllers/TimeLine/TimeLineDataSource.h"
#include "ViewControllers/TimeLine/TimeLineDetailCellNode.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposerOpener.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "driving/UiDriver.h"
#include "ui/Router.h"

namespace {

class RecordRowsFlowTest : public RecordListTest {
protected:
    void TearDown() override {
        // The row and page go while the world they live in is still up, as a test's own would.
        r.reset();
        page.reset();
        RecordListTest::TearDown();
    }
    std::shared_ptr<RecordRowsTestPage> openPage() {
        auto opened = std::make_shared<RecordRowsTestPage>();
        tab(0)->pushViewController(opened, false);
        drain();
        opened->loadBabyFeed(501);
        EXPECT_TRUE(until([&] { return !opened->feeds().empty(); }));
        settle();
        return opened;
    }
    std::shared_ptr<BabyHomeCellNode> row(RecordRowsTestPage& page, std::int64_t at) {
        page.tableViewAs()->waitUntilAllUpdatesAreCommitted();
        if (at >= 0 && at < page.tableViewAs()->numberOfRows(0))
            page.tableViewAs()->scrollToRow(ui::IndexPath::forRow(at, 0), ui::TableViewScrollPosition::Top,
                                            false);
        drain();
        return std::dynamic_pointer_cast<BabyHomeCellNode>(
            page.tableViewAs()->nodeForRow(ui::IndexPath::forRow(at, 0)));
    }
    std::int64_t rowOf(RecordRowsTestPage& page, std::int64_t shareId) {
        for (std::size_t i = 0; i < page.feeds().size(); ++i) {
            if (page.feeds()[i]->share()->shareId() == shareId) return static_cast<std::int64_t>(i);
        }
        return -1;
    }
    // Opens the page and finds the row of the record `shareId` on it (`page`, `at`, `r`); a
    // page without that record fails the test.
    void openRecordRow(std::int64_t shareId) {
        page = openPage();
        at = rowOf(*page, shareId);
        ASSERT_GE(at, 0);
        r = row(*page, at);
        ASSERT_TRUE(r);
    }
    std::string likeImage(BabyHomeCellNode& r) {
        auto image = r.contentNode()->toolBar()->likeBtn()->imageForState(ui::ControlState::Normal);
        if (image == gfx::Image::named("like_after")) return "like_after";
        if (image == gfx::Image::named("like_before")) return "like_before";
        return "?";
    }

    harness::UiDriver driver{window};
    // The page under test and the row a test drives on it.
    std::shared_ptr<RecordRowsTestPage> page;
    std::int64_t at = -1;
    std::shared_ptr<BabyHomeCellNode> r;
};

}  // namespace

TEST_F(RecordRowsFlowTest, LikeAndUnlikeSendTheirRequestsAndARefusedLikeIsTakenBack) {
    ASSERT_NO_FATAL_FAILURE(openRecordRow(2902));
    auto entry = r->feed();
    ASSERT_EQ(entry->like().size(), 0u);
    EXPECT_EQ(likeImage(*r), "like_before");

    // Liked at once; the request follows, and the header shows the child's growth value.
    ASSERT_TRUE(driver.tap(r->contentNode()->toolBar()->likeBtn()->view()).ok());
    EXPECT_EQ(likeImage(*r), "like_after");
    EXPECT_EQ(entry->share()->isLike(), 1);
    ASSERT_EQ(entry->like().size(), 1u);
    EXPECT_EQ(entry->like().atAs<Like>(0)->userNick(), "小雨妈妈");
    EXPECT_NE(r->likeCommentNode()->likeTextNode()->attributedText().string().find("小雨妈妈"),
              std::string::npos);
    EXPECT_FALSE(r->contentNode()->toolBar()->likeBtn()->isUserInteractionEnabled());
    ASSERT_TRUE(answered("Common/Favorite/add", 1));
    ASSERT_TRUE(until([&] { return r->contentNode()->toolBar()->likeBtn()->isUserInteractionEnabled(); }));
    const auto add = server->requestsFor("Common/Favorite/add").back();
    EXPECT_EQ(requestField(add, "itemid"), "2902");
    EXPECT_EQ(requestField(add, "type"), "1");
    EXPECT_EQ(
        page->happy->titleForState(ui::ControlState::Normal).value_or(""), "成长值 " + [&] {
            return std::string(page->happy->titleForState(ui::ControlState::Normal).value_or("").substr(10));
        }());
    EXPECT_NE(page->happy->titleForState(ui::ControlState::Normal).value_or(""), "成长值 0");

    // Unliked: the like leaves the list, and the header keeps its value.
    const auto header = page->happy->titleForState(ui::ControlState::Normal);
    r->likeDidTap(*r->contentNode()->toolBar()->likeBtn());
    EXPECT_EQ(likeImage(*r), "like_before");
    EXPECT_EQ(entry->like().size(), 0u);
    EXPECT_EQ(entry->share()->isLike(), 0);
    ASSERT_TRUE(answered("Common/Favorite/remove", 1));
    ASSERT_TRUE(until([&] { return r->contentNode()->toolBar()->likeBtn()->isUserInteractionEnabled(); }));
    EXPECT_EQ(page->happy->titleForState(ui::ControlState::Normal), header);

    // The server refuses the next like: the row shows no like it does not hold.
    server->scriptFailure("Common/Favorite/add", {fixture::FailureKind::Status, 500});
    r->likeDidTap(*r->contentNode()->toolBar()->likeBtn());
    EXPECT_EQ(entry->like().size(), 1u);
    ASSERT_TRUE(answered("Common/Favorite/add", 2));
    ASSERT_TRUE(until([&] { return driver.visibleAlert() != nullptr; }));
    EXPECT_EQ(entry->like().size(), 0u);
    EXPECT_EQ(entry->share()->isLike(), 0);
    EXPECT_EQ(likeImage(*r), "like_before");
    EXPECT_EQ(r->likeCommentNode()->likeTextNode()->attributedText().length(), 0u);
    EXPECT_TRUE(r->contentNode()->toolBar()->likeBtn()->isUserInteractionEnabled());
    ASSERT_TRUE(driver.tapAlertAction("确定").ok());

    // A record still uploading only tells the member to wait.
    entry->share()->setShareId(0);
    r->likeDidTap(*r->contentNode()->toolBar()->likeBtn());
    EXPECT_EQ(entry->like().size(), 0u);
    EXPECT_EQ(server->requestsFor("Common/Favorite/add").size(), 2u);
}

TEST_F(RecordRowsFlowTest, CommentReplyAndTheDeletionOfAnOwnComment) {
    ASSERT_NO_FATAL_FAILURE(openRecordRow(2901));
    auto entry = r->feed();
    ASSERT_EQ(entry->comment().size(), 2u);
    const auto& lines = r->likeCommentNode()->commentLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->attributedText().string(), "小雨妈妈回复小雨爸爸:小雨说要再去一次");

    // A new comment: the page learns the row and opens its bar.
    r->commDidTap();
    drain();
    EXPECT_FALSE(page->isTextInputbarHidden());
    EXPECT_EQ(page->commentIndex, at);
    EXPECT_EQ(page->addCommentCell.lock(), r);
    EXPECT_FALSE(page->replyComment);
    r->commDidTap();
    EXPECT_EQ(page->textView()->placeholder(), "爱我你就夸夸我^_^");

    // The father's comment starts a reply to him.
    r->commentDidTap(*lines[0]);
    EXPECT_EQ(page->textView()->placeholder(), "回复 小雨爸爸:");
    ASSERT_TRUE(page->replyComment);
    EXPECT_EQ(page->replyComment->commentId(), 820);
    EXPECT_EQ(r->commentLast(), lines[0]);
    r->commDidTap();
    EXPECT_FALSE(page->replyComment);
    EXPECT_FALSE(r->commentLast());

    // The member's own comment offers deletion; the line goes once the server agrees.
    auto own = lines[1];
    r->commentDidTap(*own);
    ASSERT_TRUE(driver.visibleAlert());
    ASSERT_TRUE(driver.tapAlertAction("删除").ok());
    ASSERT_TRUE(answered("Common/Comment/remove", 1));
    ASSERT_TRUE(until([&] { return entry->comment().size() == 1; }));
    const auto removal = server->requestsFor("Common/Comment/remove").back();
    EXPECT_EQ(requestField(removal, "itemid"), "2901");
    EXPECT_EQ(requestField(removal, "commentid"), "821");
    EXPECT_EQ(r->likeCommentNode()->commentLines().size(), 1u);
    EXPECT_EQ(r->likeCommentNode()->commentLines()[0]->name(), "comment_0");
}

TEST_F(RecordRowsFlowTest, MoreSheetByRightsAndDeletionRepairsTheNextRowsDate) {
    ASSERT_NO_FATAL_FAILURE(openRecordRow(2901));
    ASSERT_TRUE(r->dayFirst() || r->rowFirst());
    auto next = row(*page, at + 1);
    ASSERT_TRUE(next);
    ASSERT_EQ(next->feed()->share()->date(), r->feed()->share()->date());
    ASSERT_FALSE(next->dayFirst());

    // The father's record: details only; the member's own: details, edit, delete.
    auto theirs = row(*page, rowOf(*page, 2902));
    theirs->moreDidTap();
    auto sheet = driver.visibleAlert();
    ASSERT_TRUE(sheet);
    std::vector<std::string> titles;
    for (const auto& a : sheet->actions()) titles.push_back(a.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"查看详情", "取消"}));
    ASSERT_TRUE(driver.tapAlertAction("查看详情").ok());
    settle();
    auto detail = std::dynamic_pointer_cast<BabyHomeViewController>(tab(0)->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->type(), 1);
    EXPECT_EQ(json::getInt64(detail->param(), "shareid"), 2902);
    EXPECT_EQ(detail->babyId(), "501");
    tab(0)->popViewController(false);
    drain();

    r->moreDidTap();
    titles.clear();
    for (const auto& a : driver.visibleAlert()->actions()) titles.push_back(a.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"查看详情", "编辑", "删除", "取消"}));
    // "编辑": the record composer editing this very record.
    ASSERT_TRUE(driver.tapAlertAction("编辑").ok());
    drain();
    auto editing =
        std::dynamic_pointer_cast<ui::NavigationController>(shell->tabs->presentedViewController());
    ASSERT_TRUE(editing);
    auto composer = composer::composerIn(*editing);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->type, kComposerEdit);
    EXPECT_EQ(composer->feed, r->feed());
    shell->tabs->dismiss(false);
    drain();
    r->moreDidTap();
    ASSERT_TRUE(driver.tapAlertAction("删除").ok());
    ASSERT_TRUE(driver.visibleAlert());
    EXPECT_EQ(driver.visibleAlert()->message().value_or(""), "确定删除分享吗?");
    const auto before = page->feeds().size();
    const auto items = page->items.size();
    ASSERT_TRUE(driver.tapAlertAction("删除").ok());
    ASSERT_TRUE(answered("Center/Share/delShare", 1));
    ASSERT_TRUE(until([&] { return page->feeds().size() == before - 1; }));
    settle();
    EXPECT_EQ(requestField(server->requestsFor("Center/Share/delShare").back(), "shareid"), "2901");
    EXPECT_EQ(page->items.size(), items - 1);
    EXPECT_EQ(rowOf(*page, 2901), -1);
    EXPECT_TRUE(next->dayFirst() || next->rowFirst());
    EXPECT_EQ(page->tableViewAs()->numberOfRows(0), static_cast<std::int64_t>(page->feeds().size()));
}

TEST_F(RecordRowsFlowTest, DeletingTheOnlyRowLeavesTheEmptyRow) {
    page = std::make_shared<RecordRowsTestPage>();
    tab(0)->pushViewController(page, false);
    drain();
    auto share = std::make_shared<Share>();
    share->setShareId(3001);
    share->setStatus(2);
    share->setAllowDel(1);
    share->setDate("2026-01-01");
    auto entry = std::make_shared<Feed>();
    entry->setShare(share);
    page->showEntries({entry});
    r = row(*page, 0);
    ASSERT_TRUE(r);
    r->deleteShare(3001);
    ASSERT_TRUE(answered("Center/Share/delShare", 1));
    ASSERT_TRUE(until([&] { return page->feeds().empty(); }));
    settle();
    EXPECT_EQ(page->serverDeletions, 1) << "the header counts one record fewer";
    page->tableViewAs()->waitUntilAllUpdatesAreCommitted();
    auto empty = std::dynamic_pointer_cast<BabyHomeEmptyCellNode>(
        page->tableViewAs()->nodeForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->descLabel()->attributedText().string().rfind("小雨 加入了", 0), 0u);
}

TEST_F(RecordRowsFlowTest, TheFailedUploadBarThrowsTheLocalRecordAway) {
    auto handle = database();
    ASSERT_TRUE(handle);
    auto entry = std::make_shared<Feed>();
    auto record = std::make_shared<Share>();
    record->setTitle("没有传上去的记录");
    record->setStatus(3);
    record->setUserId(1001);
    for (int i = 0; i < 2; ++i) {
        auto pic = std::make_shared<Pics>();
        pic->setAssetsId("gone-" + std::to_string(i));
        (void)record->pics().append(pic);
    }
    entry->setShare(record);
    ASSERT_TRUE(handle->write([&] { return handle->add(entry); }).ok());
    // A server row without "ShareId" must stay: the local record has no server id.
    page = std::make_shared<RecordRowsTestPage>();
    tab(0)->pushViewController(page, false);
    drain();
    page->items = {json::Value{{"Share", json::Value{{"Title", "别人的"}}}}};
    auto other = std::make_shared<Feed>();
    other->setShare(std::make_shared<Share>());
    page->showEntries({entry, other});
    r = row(*page, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->contentNode()->status(), 3);
    auto del = r->contentNode()->errorNode()->delBtn();
    EXPECT_EQ(del->delegate(), std::static_pointer_cast<nodes::TextNodeDelegate>(r));
    r->tappedLink(*del, "ERROR", std::string(gfx::kLinkAttributeName), {}, {});
    ASSERT_TRUE(driver.visibleAlert());
    EXPECT_EQ(driver.visibleAlert()->message().value_or(""), "确定删除分享吗?");
    ASSERT_TRUE(driver.tapAlertAction("删除").ok());
    settle();
    EXPECT_EQ(page->feeds().size(), 1u);
    EXPECT_EQ(page->items.size(), 1u);
    EXPECT_EQ(handle->objects<Feed>().count(), 0u);
    EXPECT_EQ(handle->objects<Share>().count(), 0u);
    EXPECT_EQ(handle->objects<Pics>().count(), 0u);
    EXPECT_TRUE(server->requestsFor("Center/Share/delShare").empty());
    EXPECT_EQ(page->serverDeletions, 0) << "a record the server never counted";
}

TEST_F(RecordRowsFlowTest, ThePhotoBrowserOpensOnTheTappedPicture) {
    ASSERT_NO_FATAL_FAILURE(openRecordRow(2901));
    auto& photos = r->contentNode()->photos();
    ASSERT_EQ(photos.size(), 9u);
    // Twelve pictures: "+4" over the ninth tile; every picture in the browser.
    r->didTapImage(*recordtiles::tileAt(photos, 2));
    drain();
    auto browsers = driver.findByClass("PhotoGroupView");
    ASSERT_EQ(browsers.size(), 1u);
    auto browser = std::dynamic_pointer_cast<PhotoGroupView>(browsers.front());
    ASSERT_EQ(browser->groupItems().size(), 12u);
    EXPECT_EQ(browser->fromItemIndex, 2);
    EXPECT_EQ(browser->groupItems()[2]->thumbView, recordtiles::tileAt(photos, 2)->view());
    EXPECT_EQ(browser->groupItems()[11]->thumbView, recordtiles::tileAt(photos, 8)->view());
    EXPECT_FALSE(browser->groupItems()[0]->largeImageURL.empty());
    browser->dismiss();
    settle();
}

TEST_F(RecordRowsFlowTest, TheTimelineDetailBarAndTheDeletionThatLeavesThePage) {
    auto screen = std::make_shared<TimeLineViewController>();
    screen->setType(1);
    screen->setShareid(3001);
    tab(0)->pushViewController(std::make_shared<ui::ViewController>(), false);
    tab(0)->pushViewController(screen, false);
    drain();
    ASSERT_TRUE(until([&] {
        auto s = screen->timeLineDataSource();
        return s && !s->feeds().empty();
    }));
    settle();
    screen->tableViewAs()->waitUntilAllUpdatesAreCommitted();
    auto cell = std::dynamic_pointer_cast<TimeLineDetailCellNode>(
        screen->tableViewAs()->nodeForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(screen->addDetailCommentCell(), cell);
    EXPECT_FALSE(cell->likeNode()->likes().empty());
    EXPECT_FALSE(cell->backImage()->isHidden());

    // The more button fades the bar in beside it; a touch in any timeline cell fades it out.
    cell->moreDidTap();
    settle(0.4);
    EXPECT_EQ(cell->popBar()->alpha(), 1);
    EXPECT_EQ(cell->popBar()->like()->currentTitle(), "赞   ");
    fnd::NotificationCenter::defaultCenter().post(kCellTourch);
    settle(0.4);
    EXPECT_EQ(cell->popBar()->alpha(), 0);

    // The like goes to the server first; the member joins the likers once it answers.
    const auto likers = cell->likeNode()->likes().size();
    cell->moreDidTap();
    settle(0.4);
    cell->likeDidTap(*cell->popBar()->like());
    cell->likeDidTap(*cell->popBar()->like());
    ASSERT_TRUE(answered("Common/Favorite/add", 1));
    ASSERT_TRUE(until([&] { return cell->likeNode()->likes().size() == likers + 1; }));
    EXPECT_EQ(server->requestsFor("Common/Favorite/add").size(), 1u);
    EXPECT_EQ(cell->feed()->share()->isLike(), 1);

    // A liker or link naming nobody opens nothing; the member's own record can be deleted.
    const auto depth = tab(0)->viewControllers().size();
    cell->tappedLink(*cell->commentNode()->commentLines().front(), "User_abc", "", {}, {});
    EXPECT_EQ(tab(0)->viewControllers().size(), depth);
    cell->tappedLink(*cell->contentNode()->timeLine()->timeLabel(), "delete", "", {}, {});
    ASSERT_TRUE(driver.visibleAlert());
    ASSERT_TRUE(driver.tapAlertAction("删除").ok());
    ASSERT_TRUE(answered("Center/Share/delShare", 1));
    ASSERT_TRUE(until([&] { return tab(0)->topViewController() != screen; }));
    EXPECT_EQ(requestField(server->requestsFor("Center/Share/delShare").back(), "shareid"), "3001");
}

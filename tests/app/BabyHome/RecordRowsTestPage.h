// A stand-in for the child's page that shows record rows: a comment-input list screen that loads
// one child's feed (or one record) from the server, gives each record its row as the child's
// page does (the date column on the first row of each day; the empty row without records), and
// plays the page's side of the rows' interface, recording what the rows hand it. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ViewControllers/BabyHome/BabyNode/BabyHomeCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeDetailCellNode.h"
#include "ViewControllers/BabyHome/BabyNode/BabyHomeRowPage.h"
#include "ViewControllers/TimeLine/ASTextInputViewController.h"
#include "nodes/NodeTableView.h"

class RecordRowsTestPage : public ASTextInputViewController,
                           public BabyHomeRowPage,
                           public nodes::NodeTableDataSource {
public:
    explicit RecordRowsTestPage(std::int64_t type = 0) : type_(type) {}
    std::string className() const override { return "RecordRowsTestPage"; }

    // Rows from the answer of the child's feed ("Feed") or of one record ("Share" and its lists).
    void showRows(const std::vector<json::Value>& rows);
    // Rows from entries as they are (records of this device included).
    void showEntries(std::vector<std::shared_ptr<Feed>> entries);
    // Loads the child's first page from the server; `leading` entries stand in front of it.
    void loadBabyFeed(std::int64_t babyId);
    // Loads one record from the server (the detail page's row).
    void loadShare(std::int64_t shareId);
    std::vector<std::shared_ptr<Feed>> leading;

    ASTextInputViewController& rowPageController() override { return *this; }
    std::int64_t type() const override { return type_; }
    void setReplyComment(std::shared_ptr<Comment> comment) override { replyComment = std::move(comment); }
    void setCommentIndex(std::int64_t row) override { commentIndex = row; }
    void setAddCommentCell(std::weak_ptr<BabyHomeCellNode> cell) override {
        addCommentCell = std::move(cell);
    }
    void setAddDetilCommentCell(std::weak_ptr<BabyHomeDetailCellNode> cell) override {
        addDetilCommentCell = std::move(cell);
    }
    std::shared_ptr<ui::Button> happyBtn() override { return happy; }
    std::vector<std::shared_ptr<Feed>>& feeds() override { return feeds_; }
    std::vector<json::Value>* modelItems() override { return &items; }
    void refreshListPage() override { ++listRefreshes; }
    void recordDeletedOnServer() override { ++serverDeletions; }

    std::int64_t numberOfRows(nodes::NodeTableView& table, std::int64_t section) override;
    std::shared_ptr<nodes::CellNode> nodeForRow(nodes::NodeTableView& table,
                                                const ui::IndexPath& path) override;

    void viewDidLoad() override;

    // What the rows handed the page.
    std::shared_ptr<Comment> replyComment;
    std::int64_t commentIndex = -1;
    std::weak_ptr<BabyHomeCellNode> addCommentCell;
    std::weak_ptr<BabyHomeDetailCellNode> addDetilCommentCell;
    std::shared_ptr<ui::Button> happy;
    std::vector<json::Value> items;
    int listRefreshes = 0;
    int serverDeletions = 0;
    // The child of the empty row.
    std::string babyName = "小雨";
    std::int64_t gender = 0;

private:
    std::int64_t type_;
    std::vector<std::shared_ptr<Feed>> feeds_;
};

// What a child's page offers the record rows it shows. The page (list mode: the day-grouped
// records; detail mode: one record) implements it next to its comment-input list screen, and a
// row reaches it through its `viewController`. The rows never keep the page alive. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Reusable/Comment.h"
#include "Reusable/Feed.h"
#include "json/Json.h"
#include "ui/Button.h"

class ASTextInputViewController;
class BabyHomeCellNode;
class BabyHomeDetailCellNode;

class BabyHomeRowPage {
public:
    virtual ~BabyHomeRowPage() = default;

    // The page as a screen: its comment bar, node table, parameters, navigation and presenting.
    virtual ASTextInputViewController& rowPageController() = 0;
    // 0: the child's record list; 1: the single-record page.
    virtual std::int64_t type() const = 0;

    // What the next comment belongs to: its answered comment (none for a new comment), the
    // table row of its record, and the row to add it to once posted.
    virtual void setReplyComment(std::shared_ptr<Comment> comment) = 0;
    virtual void setCommentIndex(std::int64_t row) = 0;
    virtual void setAddCommentCell(std::weak_ptr<BabyHomeCellNode> cell) = 0;
    virtual void setAddDetilCommentCell(std::weak_ptr<BabyHomeDetailCellNode> cell) = 0;

    // The header's growth-value button; none while the page has no header.
    virtual std::shared_ptr<ui::Button> happyBtn() = 0;
    // One entry per table row, row i drawing entry i; the rows remove their own.
    virtual std::vector<std::shared_ptr<Feed>>& feeds() = 0;
    // The server's rows of the child's feed ("Share" with its "ShareId"); none without a model.
    virtual std::vector<json::Value>* modelItems() = 0;
    // Reloads the list page this detail page was opened from, when there is one.
    virtual void refreshListPage() {}
    // The server deleted one of the child's records: the header counts one record fewer.
    virtual void recordDeletedOnServer() {}
};

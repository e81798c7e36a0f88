// Where a child's page meets its row nodes: the row of a record, the placeholder row of a child
// without records and the detail row of a single record, how a shown row is redrawn in place for
// its changed record, and how a posted comment joins a row. The page is the rows' delegate: a
// row opens the comment input through `BabyHomeViewController::openCommentInput`. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/Comment.h"
#include "Reusable/Feed.h"
#include "ViewControllers/BabyHome/BabyHomeMerge.h"
#include "nodes/CellNode.h"

class BabyHomeViewController;

namespace babyhome {

[[nodiscard]] std::shared_ptr<nodes::CellNode> makeRecordRow(
    const std::shared_ptr<BabyHomeViewController>& page, const std::shared_ptr<Feed>& feed, RowFlags flags);
[[nodiscard]] std::shared_ptr<nodes::CellNode> makeEmptyRow(std::int64_t gender,
                                                            const std::optional<std::string>& babyName);
[[nodiscard]] std::shared_ptr<nodes::CellNode> makeDetailRow(
    const std::shared_ptr<BabyHomeViewController>& page, const std::shared_ptr<Feed>& feed);

// Redraws a list row for its changed record; false when `node` is not a record row (yet).
bool redrawRecordRow(nodes::CellNode& node, const std::shared_ptr<Feed>& feed);
// Redraws the detail row's photos and text for its edited record; false when it is not one.
bool redrawDetailRow(nodes::CellNode& node, const std::shared_ptr<Feed>& feed);
// The record a row shows, if it is a record row.
[[nodiscard]] std::shared_ptr<Feed> rowFeed(const nodes::CellNode& node);
// A posted comment joins the comment lines of a list row or of the detail row.
void addCommentToRow(nodes::CellNode& node, const Comment& comment);
// The detail row scrolls itself into view while its comment is typed.
void detailRowBeganCommentInput(nodes::CellNode& node);

}  // namespace babyhome

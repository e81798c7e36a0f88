#include "ViewControllers/TimeLine/TimeLineDetailCellNode.h"

#include "ViewControllers/TimeLine/TimeLineViewController.h"

void TimeLineDetailCellNode::setUp() {
    TimeLineCellNode::setUp();
    setName("detailCell");
    backImage_ = nodes::ImageNode::make();
}

void TimeLineDetailCellNode::scrollRectToVisible() {
    auto screen = std::dynamic_pointer_cast<TimeLineViewController>(viewController());
    if (!screen) return;
    if (auto path = screen->tableViewAs()->indexPathForNode(*this))
        screen->tableViewAs()->scrollToRow(*path, ui::TableViewScrollPosition::Bottom, true);
}

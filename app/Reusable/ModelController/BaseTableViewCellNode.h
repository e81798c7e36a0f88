// The base of every row drawn on a node table: the node counterpart of
// BaseTableViewCell, with the same three fields and the same drawing hook (no class
// height). Node data sources make one per row from its "cellClass" with the plain
// constructor. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "json/Json.h"
#include "nodes/CellNode.h"
#include "ui/ViewController.h"

class BaseTableViewCellNode : public nodes::CellNode {
public:
    BaseTableViewCellNode() = default;
    std::string className() const override { return "BaseTableViewCellNode"; }

    virtual std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
    virtual void setViewController(std::weak_ptr<ui::ViewController> controller) {
        viewController_ = std::move(controller);
    }
    virtual std::int64_t index() const { return index_; }
    virtual void setIndex(std::int64_t index) { index_ = index; }
    virtual const std::optional<json::Value>& info() const { return info_; }
    // Stores the row (none included), then runs setInfo.
    virtual void setInfo(std::optional<json::Value> info) {
        info_ = std::move(info);
        setInfo();
    }
    // The drawing hook. The base draws nothing.
    virtual void setInfo() {}

private:
    std::weak_ptr<ui::ViewController> viewController_;
    std::int64_t index_ = -1;
    std::optional<json::Value> info_;
};

// The backing views of nodes: a ui view class that hands touches and hit
// tests to its node and lets the node fall back to the view's own behaviour.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "nodes/DisplayNode.h"
#include "ui/Control.h"
#include "ui/View.h"

namespace nodes::detail {

// What a node calls to get the view's default touch handling.
class NodeViewBridge {
public:
    virtual ~NodeViewBridge() = default;
    virtual void baseTouchesBegan(const ui::Touch& touch) = 0;
    virtual void baseTouchesEnded(const ui::Touch& touch) = 0;
    virtual void baseTouchesCancelled(const ui::Touch& touch) = 0;
    virtual std::shared_ptr<DisplayNode> node() const = 0;
};

template <typename Base>
class NodeBackedView : public Base, public NodeViewBridge {
public:
    NodeBackedView(std::weak_ptr<DisplayNode> node, std::string className)
        : node_(std::move(node)), className_(std::move(className)) {}
    std::string className() const override { return className_; }
    std::shared_ptr<DisplayNode> node() const override { return node_.lock(); }

    std::vector<ui::TextLinkArea> linkAreas() const override {
        auto n = node_.lock();
        return n ? n->linkAreas() : Base::linkAreas();
    }
    bool pointInside(ui::Point p) const override {
        auto n = node_.lock();
        return n ? this->bounds().inset(n->hitTestSlop()).contains(p) : Base::pointInside(p);
    }
    void touchesBegan(const ui::Touch& t) override {
        if (auto n = node_.lock())
            n->touchesBegan(t);
        else
            Base::touchesBegan(t);
    }
    void touchesEnded(const ui::Touch& t) override {
        if (auto n = node_.lock())
            n->touchesEnded(t);
        else
            Base::touchesEnded(t);
    }
    void touchesCancelled(const ui::Touch& t) override {
        if (auto n = node_.lock())
            n->touchesCancelled(t);
        else
            Base::touchesCancelled(t);
    }
    // A node that asked for layout lays its subnodes out again at the view's size. A node that
    // no layout has placed yet and that is hidden, or sits in a hidden node, waits until it shows
    // (nothing of it is drawn or touched, and placing it lays it out anew).
    void layoutSubviews() override {
        Base::layoutSubviews();
        auto n = node_.lock();
        if (!n || !n->needsLayout()) return;
        if (!n->calculatedLayout() && hiddenInTree(*n)) return;
        n->layoutIfNeeded();
    }
    void baseTouchesBegan(const ui::Touch& t) override { Base::touchesBegan(t); }
    void baseTouchesEnded(const ui::Touch& t) override { Base::touchesEnded(t); }
    void baseTouchesCancelled(const ui::Touch& t) override { Base::touchesCancelled(t); }

private:
    static bool hiddenInTree(const DisplayNode& node) {
        if (node.isHidden()) return true;
        for (auto s = node.supernode(); s; s = s->supernode())
            if (s->isHidden()) return true;
        return false;
    }

    std::weak_ptr<DisplayNode> node_;
    std::string className_;
};

}  // namespace nodes::detail

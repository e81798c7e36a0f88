// The rows with which a relative's page lists that relative's children: up to three
// children side by side (avatar, name, gender icon), locked while an invitation is
// not accepted ("AcceptType" "0"), a tap opening the child's page through the owning
// screen; and the one-line row of a relative without children. Both draw everything
// from their row, so a reused cell keeps nothing of its last one. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// What the owning list screen offers the children rows: opening one child's page.
class BabyHomePageOpener {
public:
    virtual ~BabyHomePageOpener() = default;
    virtual void goBabyHomePage(const std::string& babyId) = 0;
};

class SomeoneElsesBabyCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "SomeoneElsesBabyCell"; }

    struct Slot {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::Label> userName;
        std::shared_ptr<ui::ImageView> image;
        std::shared_ptr<ui::ImageView> genderIcon;
        std::shared_ptr<ui::ImageView> lock;
    };
    const Slot& slot(std::size_t k) const { return slots_.at(k); }

    using BaseTableViewCell::setInfo;
    void setInfo() override;
    static double rowHeightForObject(ui::TableView& tableView, const json::Value& object);
    virtual void fillBabyView(const json::Value& child, std::size_t slot);
    virtual void leftViewTapAction() { open(0); }
    virtual void middleViewTapAction() { open(1); }
    virtual void rightViewTapAction() { open(2); }

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    json::Value children() const;
    void open(std::size_t slot);
    std::array<Slot, 3> slots_;
};

class EmptyBabyCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    std::string className() const override { return "EmptyBabyCell"; }
    std::shared_ptr<ui::Label> introLabel() const { return introLabel_; }
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    static double rowHeightForObject(ui::TableView&, const json::Value&) { return 104; }

protected:
    void setUp() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> introLabel_;
};

// Puts both classes in the row-class registry under their names.
void registerBabyRowClasses();

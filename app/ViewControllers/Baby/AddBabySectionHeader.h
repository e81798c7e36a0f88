// The avatar header of the child and profile forms: a control (it sends touch-up-inside
// like a button) holding the avatar picture, loaded as the first object of the nib
// "AddBabySectionHeader"; and the footer holding the form's done button, from the nib
// "AddBabySectionFooter". Main thread only.
#pragma once

#include <memory>

#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

class AddBabySectionHeader : public ui::Control {
public:
    using ui::Control::Control;
    std::string className() const override { return "AddBabySectionHeader"; }
    std::shared_ptr<ui::ImageView> avaterImageView() const { return avaterImageView_.lock(); }
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;

private:
    std::weak_ptr<ui::ImageView> avaterImageView_;
};

class AddBabySectionFooter : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "AddBabySectionFooter"; }
    std::shared_ptr<ui::Button> doneBtn() const { return doneBtn_.lock(); }
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;

private:
    std::weak_ptr<ui::Button> doneBtn_;
};

// A two-choice row (nib "checkCell"): the boy and girl pictures with their buttons. A
// tap on the male button calls `typeBlock` with "0", on the female one with "1".
class checkCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    std::string className() const override { return "checkCell"; }
    std::shared_ptr<ui::Label> titleOfCheck() const { return titleOfCheck_.lock(); }
    std::shared_ptr<ui::ImageView> maleImageView() const { return maleImageView_.lock(); }
    std::shared_ptr<ui::ImageView> femaleImageView() const { return femaleImageView_.lock(); }
    std::shared_ptr<ui::Button> maleButton() const { return maleButton_.lock(); }
    std::shared_ptr<ui::Button> femaleButton() const { return femaleButton_.lock(); }
    std::int64_t type = 0;
    std::function<void(const std::string&)> typeBlock;

    virtual void maleOnClick();
    virtual void femaleOnClick();
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;

private:
    std::weak_ptr<ui::Label> titleOfCheck_;
    std::weak_ptr<ui::ImageView> maleImageView_;
    std::weak_ptr<ui::ImageView> femaleImageView_;
    std::weak_ptr<ui::Button> maleButton_;
    std::weak_ptr<ui::Button> femaleButton_;
};

// Registers the nibs "AddBabySectionHeader", "AddBabySectionFooter" and "checkCell".
void registerAddBabyFormNibs();

// The avatar header of the child and profile forms: a control (it sends touch-up-inside
// like a button) holding the avatar picture, loaded as the first object of the nib
// "AddBabySectionHeader"; the footer holding a form's done button, from the nib
// "AddBabySectionFooter"; and the two-choice row of the nib "checkCell". None acts on
// its own behalf: the forms add themselves as targets and draw the first state.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
    void layoutSubviews() override;

private:
    std::weak_ptr<ui::ImageView> avaterImageView_;
};

class AddBabySectionFooter : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "AddBabySectionFooter"; }
    std::shared_ptr<ui::Button> doneBtn() const { return doneBtn_.lock(); }
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    void layoutSubviews() override;

private:
    std::weak_ptr<ui::Button> doneBtn_;
};

// A two-choice row: a male and a female side, each a picture and a button. A tap
// repaints both sides (type 0: the gender pictures, 1: the ticks) and calls
// `typeBlock` with "0" for the male side, "1" for the female side, every time.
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
    // Draws one side as chosen, as a tap on it would, without reporting.
    void paint(bool maleChosen);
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

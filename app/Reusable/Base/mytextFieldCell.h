// A form row of a title label and a text field, loaded from the nib "mytextFieldCell"
// (registerMytextFieldCellNib). `typeBlock` runs at every editing change of the field
// (typing, deleting, pasting, marked text), never when code sets the text.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

inline constexpr const char* kMytextFieldCellNib = "mytextFieldCell";

class mytextFieldCell : public ui::TableViewCell {
public:
    explicit mytextFieldCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = {})
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}
    std::string className() const override { return "mytextFieldCell"; }

    std::shared_ptr<ui::Label> titleOfTextFieldCell() const { return titleOfTextFieldCell_.lock(); }
    std::shared_ptr<ui::TextField> myTextField() const { return myTextField_.lock(); }
    const std::function<void()>& typeBlock() const { return typeBlock_; }
    void setTypeBlock(std::function<void()> block) { typeBlock_ = std::move(block); }

    void awakeFromNib() override { ui::TableViewCell::awakeFromNib(); }
    // The field's editing-changed action (connected by the nib).
    virtual void textFieldEditingChanged(ui::TextField& sender);
    void setSelected(bool selected, bool animated) override {
        ui::TableViewCell::setSelected(selected, animated);
    }
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;

private:
    std::weak_ptr<ui::Label> titleOfTextFieldCell_;
    std::weak_ptr<ui::TextField> myTextField_;
    std::function<void()> typeBlock_;
};

void registerMytextFieldCellNib();

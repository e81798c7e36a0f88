// Pieces of the own-child form: the avatar row (88 points, no title, the picture at
// the address that is the row's value) and the footer under its second section,
// whose button the form wires to the child's page. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/Form.h"
#include "ui/ImageView.h"

inline constexpr const char* kMyBabyAvaterCellNib = "MyBabyAvaterCell";
inline constexpr const char* kMyBabySectionFooterNib = "MyBabySectionFooter";

class MyBabyAvaterCell : public ui::FormCell {
public:
    static constexpr double kHeight = 88.0;
    MyBabyAvaterCell() : ui::FormCell(ui::TableViewCellStyle::Default) {}
    std::string className() const override { return "MyBabyAvaterCell"; }
    std::shared_ptr<ui::ImageView> avaterImageVIew() const { return avaterImageVIew_.lock(); }
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    void configure() override;
    void update() override;

private:
    std::weak_ptr<ui::ImageView> avaterImageVIew_;
};

struct MyBabyAvaterRow {
    static constexpr const char* kTypeName = "MyBabyAvaterRow";
    static ui::FormRowPtr make(std::string tag = {}, const ui::FormRow::Handler& initializer = nullptr);
};

class MyBabySectionFooter : public ui::View {
public:
    using ui::View::View;
    std::string className() const override { return "MyBabySectionFooter"; }
    std::shared_ptr<ui::Button> babyHomeBtn() const { return babyHomeBtn_.lock(); }
    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;

private:
    std::weak_ptr<ui::Button> babyHomeBtn_;
};

void registerMyBabyFormNibs();

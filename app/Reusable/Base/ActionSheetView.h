// The bottom share sheet over a dimmed full-screen overlay: a grid of image
// buttons with titles (type 0) or a list of full-width text rows (any other type),
// an optional title row and a cancel button. A tap on a target dismisses the
// sheet and reports the target's position; a tap on the overlay or on cancel only
// dismisses. Used once: built sliding in, then removed after its dismissal.
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

// The grid's image-over-title button; pressing it shows no highlighted look.
class ActionButton : public ui::Button {
public:
    using ui::Button::Button;
    std::string className() const override { return "ActionButton"; }
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;

protected:
    void setUp() override;
};

// A list row with a half-point separator along its bottom edge.
class VerButton : public ui::Button {
public:
    using ui::Button::Button;
    std::string className() const override { return "VerButton"; }
    void layoutSubviews() override;
    std::shared_ptr<ui::View> lineView;

protected:
    void setUp() override;
};

class ActionSheetView : public ui::View {
public:
    // Titles and image names (the grid reads both by position), the prompt (non-empty
    // shows the title row) and the form. The sheet starts sliding in at once (from
    // setUp); add it to the key window in the same turn.
    ActionSheetView(std::vector<std::string> titles, std::vector<std::string> imageNames,
                    std::string proTitle, std::int32_t type);
    static std::shared_ptr<ActionSheetView> initWithShareHeadOprationWith(std::vector<std::string> titles,
                                                                          std::vector<std::string> imageNames,
                                                                          std::string proTitle,
                                                                          std::int32_t type);

    std::string className() const override { return "ActionSheetView"; }

    std::int32_t showtype() const { return showtype_; }
    std::function<void(std::int64_t)> btnClick;
    void setBtnClick(std::function<void(std::int64_t)> callback) { btnClick = std::move(callback); }

    void setProStr(const std::string& text);
    void setProFont(std::int64_t size);
    void setCancelBtnColor(gfx::Color color);
    void setCancelBtnFont(std::int64_t size);
    void setOtherBtnColor(gfx::Color color);
    void setOtherBtnFont(std::int64_t size);
    void setDuration(double alpha);

    void tappedCancel();
    void BtnClick(ui::Button& sender);
    void noTap() {}

    // The panel's height for n targets in a form, with or without the title row.
    static double panelHeight(std::size_t n, bool withTitle, std::int32_t type);

    const std::shared_ptr<ui::View>& backGroundView();
    const std::shared_ptr<ui::View>& topsheetView();
    const std::shared_ptr<ui::Label>& proL();
    const std::shared_ptr<ui::Button>& cancelBtn();

protected:
    void setUp() override;

private:
    void loadUiConfig();
    void loadActionSheetUi();

    std::int32_t showtype_ = 0;
    double gridTop_ = 0;
    std::vector<std::string> shareBtnTitleArray_;
    std::vector<std::string> shareBtnImgArray_;
    std::string protext_;
    std::shared_ptr<ui::View> backGroundView_;
    std::shared_ptr<ui::View> topsheetView_;
    std::shared_ptr<ui::Label> proL_;
    std::shared_ptr<ui::Button> cancelBtn_;
};

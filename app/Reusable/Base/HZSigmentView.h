// A bar of bordered, round-cornered title buttons in a horizontally scrolling area,
// one selected at a time. A touch (on touch down) tells the delegate the button's
// 1-based column, selects it and scrolls it into view. Setting one of the observed
// properties restyles every button at once. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

class HZSigmentView;

class HZSigmentViewDelegate {
public:
    virtual ~HZSigmentViewDelegate() = default;
    virtual void segmentDidSelectColumnIndex(HZSigmentView& /*segment*/, std::int64_t /*index*/) {}
};

class HZSigmentView : public ui::View {
public:
    // A screen-wide bar at `origin`; setUp adds its scroll area.
    explicit HZSigmentView(ui::Point origin = {}, double height = 0);
    static std::shared_ptr<HZSigmentView> initWithOrgin(ui::Point origin, double height);
    std::string className() const override { return "HZSigmentView"; }

    void setTitleArry(const std::vector<std::string>& titles, const std::vector<gfx::Color>& colors);
    void btnTitleClick(ui::Button& button);

    // The observed properties, in the order of observableKeypaths().
    void setTitleColorNormal(gfx::Color c);
    void setTitleColorSelect(gfx::Color c);
    void setBackgroundColorSelect(gfx::Color c);
    void setTitleFont(gfx::Font font);
    void setDefaultIndex(std::int64_t index);
    void setBottomLineColor(gfx::Color c);
    void setTitleLineColor(gfx::Color c);
    static const std::vector<std::string>& observableKeypaths();
    void updateUIForKeypath(std::string_view keyPath);

    std::vector<std::string> titleArry;  // stored only
    std::vector<gfx::Color> colorArry;   // stored only
    std::string text;                    // stored only
    std::shared_ptr<ui::ScrollView> BackScrollView;
    std::optional<gfx::Color> titleColorNormal, titleColorSelect, backgroundColorSelect, bottomLineColor,
        titleLineColor;
    gfx::Font titleFont = gfx::Font::systemFont(15);
    std::int64_t defaultIndex = 1;
    std::vector<std::shared_ptr<ui::Button>> btnArrys;
    std::shared_ptr<ui::Button> titleBtn;
    std::weak_ptr<HZSigmentViewDelegate> delegate;
    double menuHeight = 0;
    std::shared_ptr<ui::View> bottomLine;  // supplied by the owner
    double btnWidth = 0;

protected:
    void setUp() override;

private:
    void updaeViewUI(const std::function<void(ui::Button&)>& operation);
    // Every observed property is set the same way: the new value, then the buttons restyled for it.
    template <typename T, typename V>
    void setObserved(T& property, V value, std::string_view keyPath) {
        property = std::move(value);
        updateUIForKeypath(keyPath);
    }
};

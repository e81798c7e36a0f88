// Badges on any view: a number ("99+" above the maximum), a short text or a
// red dot, centred on the view's top-right corner plus an offset. The badge is
// a BadgeView subview of the view, kept (hidden) when cleared so that colours
// and offset set beforehand stay. Free functions, as a category on views would be.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Font.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

enum class BadgeKind { None, Number, Text, Dot };

class BadgeView : public View {
public:
    BadgeView();
    std::string className() const override { return "BadgeView"; }
    std::string displayedText() const override {
        return kind_ == BadgeKind::Dot ? std::string() : label_->text();
    }

    BadgeKind kind() const { return kind_; }
    const std::string& text() const { return text_; }  // "" for a dot or none
    const std::shared_ptr<Label>& label() const { return label_; }
    Color badgeColor() const { return badgeColor_; }
    Color textColor() const { return label_->textColor(); }
    Point offset() const { return offset_; }
    double dotDiameter() const { return dotDiameter_; }
    std::int64_t maximumNumber() const { return maximumNumber_; }

    void setBadgeColor(Color color);
    void setTextColor(Color color) { label_->setTextColor(color); }
    void setFont(gfx::Font font);
    void setOffset(Point offset);
    void setDotDiameter(double diameter);
    void setMaximumNumber(std::int64_t maximum) { maximumNumber_ = maximum; }

    void show(BadgeKind kind, std::string text);
    // Re-centres on the host's top-right corner (after the host's size changed).
    void place();

private:
    std::shared_ptr<Label> label_;
    BadgeKind kind_ = BadgeKind::None;
    std::string text_;
    Color badgeColor_ = Color::red();
    Point offset_{0, 0};
    double dotDiameter_ = 8;
    std::int64_t maximumNumber_ = 99;
};

// The view's badge, made on first use.
std::shared_ptr<BadgeView> badge(View& view);
// The view's badge if it has one.
std::shared_ptr<BadgeView> existingBadge(const View& view);

// 0 or less clears; above the badge's maximum shows "<maximum>+".
void showBadgeNumber(View& view, std::int64_t number);
// An empty text clears.
void showBadgeText(View& view, std::string text);
void showBadgeDot(View& view);
void clearBadge(View& view);
void setBadgeColors(View& view, Color background, Color text);
void setBadgeOffset(View& view, Point offset);
// True while a number, text or dot shows.
[[nodiscard]] bool hasVisibleBadge(const View& view);

}  // namespace ui

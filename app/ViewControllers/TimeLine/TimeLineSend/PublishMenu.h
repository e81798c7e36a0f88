// The full-screen publish menu: a live blur with a close button, a slogan, an
// invitation bar and a column (or grid) of large entries that spring up from
// the bottom; choosing one drops them again and hands the entry to the opener.
// The back key closes it as its close button does. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Color.h"
#include "graphics/Image.h"
#include "ui/BackHandler.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/LiveBlurView.h"
#include "ui/View.h"

// One entry of the menu.
class MenuItem {
public:
    MenuItem(std::string title, const std::string& iconName,
             std::optional<gfx::Color> glowColor = std::nullopt, std::int64_t index = -1);
    static std::shared_ptr<MenuItem> itemWithTitle(const std::string& title, const std::string& iconName);
    static std::shared_ptr<MenuItem> itemWithTitle(const std::string& title, const std::string& iconName,
                                                   gfx::Color glowColor);
    static std::shared_ptr<MenuItem> initWithTitle(const std::string& title, const std::string& iconName,
                                                   std::int64_t index);
    static std::shared_ptr<MenuItem> initWithTitle(const std::string& title, const std::string& iconName,
                                                   gfx::Color glowColor, std::int64_t index);

    std::string title;
    gfx::ImagePtr iconImage;
    std::optional<gfx::Color> glowColor;
    std::int64_t index = -1;
};
using MenuItemPtr = std::shared_ptr<MenuItem>;

// The icon of an entry; only an image holder with an optional glow.
class MenuIconView : public ui::Button {
public:
    using ui::Button::Button;
    std::string className() const override { return "MenuIconView"; }
    const std::optional<gfx::Color>& glowColor() const { return glowColor_; }
    // A colour draws the glow; none changes nothing.
    void setGlowColor(std::optional<gfx::Color> color);

private:
    std::optional<gfx::Color> glowColor_;
};

// Draws one entry and takes its touches: a press grows it, the release springs
// it back and only then reports the choice.
class MenuButton : public ui::View {
public:
    MenuButton(ui::Rect frame, MenuItemPtr menuItem);
    std::string className() const override { return "MenuButton"; }

    bool needShowAnimation = true;
    std::function<void(const MenuItemPtr&)> didSelctedItemCompleted;
    const std::shared_ptr<MenuIconView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const MenuItemPtr& menuItem() const { return menuItem_; }
    // The icon and the caption's text as drawn, in the button's coordinates.
    [[nodiscard]] ui::Rect contentFrame() const;

    void disMissCompleted(std::function<void(bool finished)> completion);

    void touchesBegan(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;

protected:
    void setUp() override;

private:
    MenuItemPtr menuItem_;
    std::shared_ptr<MenuIconView> iconImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
};

class PublishMenu : public ui::View, public ui::BackHandler {
public:
    PublishMenu(ui::Rect frame, std::vector<MenuItemPtr> items);
    std::string className() const override { return "PublishMenu"; }

    // The app's own look: white veil, close button, slogan and invitation bar.
    void setDiffView();

    std::int64_t perRowItemCount = 3;
    std::int64_t menuAnimationType = 0;
    bool needCallelectedItemCompletion = false;
    std::function<void(const MenuItemPtr&)> didSelectedItemCompletion;
    // Called as the member closes the menu without a choice (its close button or the back
    // key), before it goes.
    std::function<void()> didCloseCompletion;

    void showMenuAtView(const std::shared_ptr<ui::View>& host);
    void showMenuAtView(const std::shared_ptr<ui::View>& host, ui::Point startPoint, ui::Point endPoint);
    void dismissMenu();
    // The back key: closes the menu as its close button does; taken while the menu is up.
    bool handleBack() override;

    const std::vector<MenuItemPtr>& menuItems() const { return items_; }
    bool isShowed() const { return isShowed_; }
    const MenuItemPtr& selectedItem() const { return selectedItem_; }
    const std::shared_ptr<ui::LiveBlurView>& realTimeBlur() const { return realTimeBlur_; }
    const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }

    // Frame of entry `index` in a grid of `count` entries; the column and row
    // restart per page of `perRowItemCount` x `perColumItemCount` entries.
    [[nodiscard]] ui::Rect getFrameWithItemCount(std::int64_t count, std::int64_t perRowItemCount,
                                                 std::int64_t perColumItemCount, double itemWidth,
                                                 double itemHeight, double paddingX, double paddingY,
                                                 std::int64_t index, std::int64_t page) const;

    // Where entry `index` comes to rest once the menu has shown (in the menu's coordinates).
    [[nodiscard]] ui::Rect restingFrameOfItem(std::int64_t index) const;
    // Where the icon and the caption's text of entry `index` come to rest (the menu's
    // coordinates): what a guide pointing at the entry frames. The resting frame itself
    // before the menu has shown.
    [[nodiscard]] ui::Rect restingContentFrameOfItem(std::int64_t index) const;

    // The fixed key of every movement of an entry button, showing or hiding.
    static constexpr const char* kMoveAnimationKey = "MenuButtonMoveAnimation";

protected:
    void setup();
    void setUp() override;

private:
    void initBottomView();
    void showButtons();
    void hidenButtons();
    void colseButtonAction();
    void inviteButtonAction();
    void didDismiss(bool finished);
    void initailzerAnimationWithToPostion(ui::Rect to, ui::Rect from, const std::shared_ptr<ui::View>& view,
                                          double beginTime);

    std::vector<MenuItemPtr> items_;
    std::shared_ptr<ui::LiveBlurView> realTimeBlur_;
    std::shared_ptr<ui::View> bottomView_;
    MenuItemPtr selectedItem_;
    bool isShowed_ = false;
    ui::Point startPoint_;
    ui::Point endPoint_;
};

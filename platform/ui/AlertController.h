// Alerts and action sheets: title, message and actions with styles and
// handlers, presented by a controller. Every presented alert is recorded.
// Choosing an action dismisses the alert at once, then runs the handler. While it shows,
// the back key chooses its cancel action, as a tap on it does. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "foundation/Result.h"
#include "ui/BackHandler.h"
#include "ui/Button.h"
#include "ui/ViewController.h"

namespace ui {

enum class AlertStyle { Alert, ActionSheet };
enum class AlertActionStyle { Default, Cancel, Destructive };

struct AlertAction {
    std::string title;
    AlertActionStyle style = AlertActionStyle::Default;
    std::function<void(const AlertAction&)> handler;
    bool enabled = true;
};

struct AlertRecord {
    std::string title;
    std::string message;
    AlertStyle style;
    std::vector<std::string> actionTitles;
    std::optional<std::string> chosenAction;
};

class AlertController : public ViewController, public BackHandler {
public:
    AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertStyle style);
    static std::shared_ptr<AlertController> make(std::optional<std::string> title,
                                                 std::optional<std::string> message,
                                                 AlertStyle style = AlertStyle::Alert);
    std::string className() const override { return "AlertController"; }

    void addAction(AlertAction action);
    const std::vector<AlertAction>& actions() const { return actions_; }
    const std::optional<std::string>& alertTitle() const { return title_; }
    const std::optional<std::string>& message() const { return message_; }
    AlertStyle preferredStyle() const { return style_; }

    // What a tap on the action's button does; an unknown or disabled title is an error value.
    [[nodiscard]] fnd::Status chooseAction(const std::string& title);
    // Chooses the enabled cancel action; false (the back is not taken) when there is none.
    bool handleBack() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // The alerts shown since the last reset (the latest ones, bounded), oldest first.
    static const std::vector<AlertRecord>& history();
    static void resetHistoryForTesting();

private:
    std::optional<std::string> title_, message_;
    AlertStyle style_;
    std::vector<AlertAction> actions_;
    std::optional<std::uint64_t> recordIndex_;
};

}  // namespace ui

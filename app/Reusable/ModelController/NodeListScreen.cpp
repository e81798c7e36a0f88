/*
 * Holds the list state that the node-table screens share, with the steps that need no concrete
 * screen type; the footer calls do nothing while no footer exists.
 */
#include "Reusable/ModelController/NodeListScreen.h"

#include "ui/AlertController.h"
#include "ui/Make.h"

NodeListScreen::NodeListScreen() : topRefreshControl(ui::make<ui::RefreshControl>()) {}

json::Value& NodeListScreen::param() {
    // Anything but an object, such as a null given to setParam, is replaced here. Callers get a
    // reference into param_, so keys they add stay for later loads.
    if (!paramMade_ || !param_.is_object()) {
        param_ = json::Value::object();
        paramMade_ = true;
    }
    return param_;
}

std::shared_ptr<BaseTableViewDelegate> NodeListScreen::makeDelegate(std::weak_ptr<ui::ViewController> screen,
                                                                    bool variableHeightRows) {
    if (variableHeightRows) return std::make_shared<BaseTableViewVarHeightDelegate>(std::move(screen));
    return std::make_shared<BaseTableViewDelegate>(std::move(screen));
}

void NodeListScreen::endLoadingWithFull(bool full) {
    if (loadmoreControl) loadmoreControl->endLoadingAndFull(full);
}

void NodeListScreen::cancelLoadMoreControl() {
    if (!loadmoreControl) return;
    // The table holds the footer as a subview too, so dropping the pointer alone would leave it
    // there.
    loadmoreControl->removeFromSuperview();
    loadmoreControl.reset();
}

void NodeListScreen::presentError(ui::ViewController& screen, const fnd::Error& error) {
    auto alert = ui::AlertController::make(std::string(), localizedDescription(error), ui::AlertStyle::Alert);
    alert->addAction(ui::AlertAction{kAlertOkTitle, ui::AlertActionStyle::Default, nullptr});
    screen.present(alert, true);
}

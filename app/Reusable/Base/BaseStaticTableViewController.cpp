/*
 * Makes a table the controller's own view, colours it, then lays a cover over it that holds the
 * error and loading placeholders. viewDidLoad runs these steps through virtual methods, so a
 * subclass can replace one of them.
 */
#include "Reusable/Base/BaseStaticTableViewController.h"

#include "Reusable/Constants.h"
#include "ui/Screen.h"

BaseStaticTableViewController::BaseStaticTableViewController(ui::TableViewStyle style) : style_(style) {}

void BaseStaticTableViewController::loadView() {
    setView(ui::make<ui::TableView>(ui::Screen::main().bounds, style_));
}

std::shared_ptr<ui::TableView> BaseStaticTableViewController::tableView() {
    // Null when a subclass installs a view that is not a table; viewDidLoad then skips the table
    // colours.
    return std::dynamic_pointer_cast<ui::TableView>(view());
}

void BaseStaticTableViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    auto frame = root->frame();
    frame.size.width = screenWidth();
    root->setFrame(frame);
    if (auto table = tableView()) {
        table->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
        table->setSeparatorColor(ui::Color::fromHex(colorE4E4E4));
    }
    setupPlaceholderViews();
}

void BaseStaticTableViewController::setupPlaceholderViews() {
    // The cover comes first: both later steps attach their placeholder to bgView_ and leave it
    // unattached when that is null.
    createBgView();
    createErrorPlace();
    createLoadingPlace();
}

void BaseStaticTableViewController::createBgView() {
    bgView_ = addPlaceholderCover(*view());
}

void BaseStaticTableViewController::createLoadingPlace() {
    auto place = loadPlaceholderView(this);
    // Stored before the null check, so a failed load leaves null here, not a placeholder from an
    // earlier call.
    loadingView_ = place;
    if (!place) return;
    setUpLoadingPlaceholder(*place, reactForPlace(), imageForLoading(), titleForLoading());
    if (bgView_) bgView_->addSubview(place);
}

void BaseStaticTableViewController::createErrorPlace() {
    auto place = loadPlaceholderView(this);
    errorView_ = place;
    if (!place) return;
    setUpErrorPlaceholder(*place, reactForPlace(), imageForErro(), titleForErro());
    // refresh is virtual, so the tap reaches the subclass's override.
    place->tapGestureRecognizer()->addTarget(this, &BaseStaticTableViewController::refresh);
    if (bgView_) bgView_->addSubview(place);
}

std::string BaseStaticTableViewController::emptyTitleString() {
    return kListEmptyMessage;
}

ui::Rect BaseStaticTableViewController::reactForPlace() {
    return view()->frame();
}

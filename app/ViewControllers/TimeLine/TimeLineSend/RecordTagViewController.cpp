/*
 * Shows the server's hot tags as a cloud of cells and lets the user build up a chosen list, adding
 * no more once it holds maxTag entries. viewDidLoad prepares a hidden error layer, the bar button
 * and the layout, then requestData either fills the cloud or uncovers the error layer, whose tap
 * asks again. Cell taps and names typed in the header both change selectTags, and cells take their
 * look from it, so that list and not the cells holds the choice. Server answers hold the
 * controller weakly and are dropped once it is gone. Saving passes selectTags to the delegate,
 * then pops.
 */
#include "ViewControllers/TimeLine/TimeLineSend/RecordTagViewController.h"

#include "Reusable/API.h"
#include "Reusable/APIRequest.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "ViewControllers/User/BarTextButton.h"
#include "log/Log.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kTagCell = "TagCell";
constexpr const char* kTagHeader = "TagHeader";
constexpr const char* kNoNetwork = "无法连接到网络，请稍后重试";

// Empty text is blank too, since find_first_not_of then finds nothing. Only space, tab, CR and LF
// count: " \t" is blank, " a" is not.
bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// Builds the cell alone; the header view comes from the factory given to the collection view in
// viewDidLoad. Must run before a tag cell is dequeued.
void registerTagNibs() {
    ui::Nib::registerNib(kTagCell, [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
        auto cell = ui::make<TagCell>(ui::Rect{0, 0, 50, 38});
        auto button = ui::make<ui::Button>(ui::Rect{0, 0, 50, 38});
        button->setBackgroundColor(ui::Color::white());
        // Half the cell's height of 38, for fully round ends. TagCell::layoutSubviews works it out
        // again from the real height.
        button->layer().cornerRadius = 19;
        button->layer().borderWidth = 1;
        button->layer().borderColor = ui::Color::white();
        // tagCellSize measures names in this same 15 point system font; change both together or
        // titles no longer fit their cells.
        button->titleLabel()->setFont(gfx::Font::systemFont(15));
        // Taps go through to the collection view's item selection.
        button->setUserInteractionEnabled(false);
        // The content view keeps the button alive, as the cell's own tagBtn is a weak reference.
        cell->contentView()->addSubview(button);
        nib.connect(*cell, "tagBtn", button);
        return {cell};
    });
}

// Null when there is no loaded collection view, which is why the network callbacks test the result
// before reloading.
std::shared_ptr<ui::CollectionView> RecordTagViewController::collectionView() const {
    return std::dynamic_pointer_cast<ui::CollectionView>(viewIfLoaded());
}

// The collection view is itself the controller's view, so the error layer becomes its subview. The
// plain flow layout serves until viewDidLoad installs CustomLayout.
void RecordTagViewController::loadView() {
    const auto& screen = ui::Screen::main().bounds;
    setView(ui::make<ui::CollectionView>(ui::Rect{0, 0, screen.size.width, screen.size.height},
                                         std::make_shared<ui::FlowLayout>()));
}

void RecordTagViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("添加标签");
    // The order matters: createErrorPlace adds its placeholder to bgView, and the answers to
    // requestData use bgView without a null check, so both calls must come before the request at
    // the end.
    createBgView();
    createErrorPlace();
    auto save = makeBarTextButton("完成", "recordTag.done");
    save->setTitleColor(ui::Color::fromHex(colorFCBD00), ui::ControlState::Normal);
    save->addTarget(this, &RecordTagViewController::saveDidTap, ui::ControlEvent::TouchUpInside);
    // Kept weakly; the navigation item holds the button through its custom view.
    saveItem_ = save;
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(save));
    auto collection = collectionView();
    collection->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    // Return keeps the keyboard up for the next tag: a drag of the cloud puts it away, so the
    // tags it covers can be chosen.
    collection->setKeyboardDismissMode(ui::ScrollView::KeyboardDismissMode::OnDrag);
    // The cloud starts below the bars, as a table screen's rows do.
    if (auto nav = navigationController();
        nav && !nav->isNavigationBarHidden() && nav->navigationBar()->translucent) {
        auto inset = collection->contentInset();
        inset.top = 64;
        collection->setContentInset(inset);
        // The offset mirrors the inset: with 64 of top inset, an offset of -64 puts the content's
        // first point 64 below the view's top edge. Change the two together.
        collection->setContentOffset({0, -64});
    }
    collection->registerNib(kTagCell, kTagCell);
    collection->registerSupplementaryView(ui::kCollectionElementKindSectionHeader, kTagHeader,
                                          [] { return ui::make<TagHeaderView>(); });
    auto layout = std::make_shared<CustomLayout>();
    // The width must equal the screen's: CustomLayout tells the header from the tags by exactly
    // that width and would otherwise shift it like a tag.
    layout->headerReferenceSize = {ui::Screen::main().bounds.size.width, 90};
    collection->setCollectionViewLayout(layout);
    auto self = std::static_pointer_cast<RecordTagViewController>(shared_from_this());
    collection->setDataSource(self);
    collection->setDelegate(self);
    requestData();
}

void RecordTagViewController::createBgView() {
    bgView = ui::make<ui::View>(view()->bounds());
    bgView->setBackgroundColor(ui::Color::white());
    // Hidden until a request fails. Whatever lies inside it, errorView included, shows only while
    // this view does.
    bgView->setHidden(true);
    view()->addSubview(bgView);
}

ui::Rect RecordTagViewController::reactForPlace() {
    return view()->frame();
}

void RecordTagViewController::createErrorPlace() {
    // From its nib, as every list's placeholder: a view made by frame alone has no picture or
    // title to show.
    auto placeholder = loadPlaceholderView(this);
    if (!placeholder) placeholder = PlaceholderView::make();
    placeholder->setFrame(reactForPlace());
    if (auto image = placeholder->tipImageView()) image->setImage(imageForErro());
    if (auto title = placeholder->tipTitleLabel()) title->setText(titleForErro());
    if (auto activity = placeholder->activityView()) activity->setHidden(true);
    // Captured weakly because the controller owns the placeholder through errorView; a strong
    // capture here would form a cycle and neither would be freed.
    placeholder->tapGestureRecognizer()->addAction([weak = weakFrom(this)](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->refresh();
    });
    placeholder->setAccessibilityIdentifier("recordTag.error");
    errorView = placeholder;
    bgView->addSubview(placeholder);
}

// Hot tags are appended to tags, not put in place of it, so a tag the user adds while the request
// is still running keeps its place at the front.
void RecordTagViewController::requestData() {
    std::weak_ptr<RecordTagViewController> weak = weakFrom(this);
    API::Center::Share::getHotTags()->perform(
        [weak](const ApiResult& answer) {
            auto self = weak.lock();
            if (!self) return;
            self->bgView->setHidden(true);
            // An answer that is not a list gives null here: the cloud stays as it was and the
            // error layer stays hidden, since the request itself succeeded.
            if (const auto* rows = json::optArray(answer.result)) {
                for (const auto& row : *rows) {
                    // Entries that are not objects are left out, so the code reading TagName from
                    // tags can count on objects.
                    if (!row.is_object()) {
                        VLOG_WARN("a hot tag is not an object; skipped");
                        continue;
                    }
                    self->tags.push_back(row);
                }
            } else {
                VLOG_WARN("the hot tags are not a list; none shown");
            }
            if (auto collection = self->collectionView()) collection->reloadData();
        },
        [weak](const APIError&) {
            auto self = weak.lock();
            if (!self) return;
            self->bgView->setHidden(false);
            if (self->loadingView) self->loadingView->setHidden(true);
            if (self->errorView) self->errorView->setHidden(false);
        });
}

// Matches by TagName alone, so a chosen entry marks its tag even when their other members differ.
// A tag without that member is never shown as chosen.
bool RecordTagViewController::isChosen(const json::Value& tag) const {
    const auto* name = json::member(tag, "TagName");
    if (!name) return false;
    return std::any_of(selectTags.begin(), selectTags.end(), [&](const TagEntry& row) {
        auto it = row.find("TagName");
        return it != row.end() && it->second == *name;
    });
}

void RecordTagViewController::updateSaveItem() {
    if (auto save = saveItem()) save->setEnabled(!selectTags.empty());
}

std::shared_ptr<ui::CollectionReusableView> RecordTagViewController::viewForSupplementaryElement(
    ui::CollectionView& view, const std::string& kind, const ui::IndexPath& indexPath) {
    auto header = std::dynamic_pointer_cast<TagHeaderView>(
        view.dequeueReusableSupplementaryView(kind, kTagHeader, indexPath));
    if (!header) return nullptr;
    if (auto field = header->nameField.lock()) {
        // The name field lives inside the header, so the controller can become its delegate only
        // here, once a header has been dequeued. Without this, Return would not reach
        // textFieldShouldReturn.
        field->setDelegate(std::static_pointer_cast<RecordTagViewController>(shared_from_this()));
        if (isBlank(field->text()))
            if (auto counter = header->numeLabel.lock()) counter->setText("0/12");
    }
    return header;
}

std::shared_ptr<ui::CollectionViewCell> RecordTagViewController::cellForItem(ui::CollectionView& view,
                                                                             const ui::IndexPath& indexPath) {
    auto cell = view.dequeueReusableCell(kTagCell, indexPath);
    auto tagCell = std::dynamic_pointer_cast<TagCell>(cell);
    if (tagCell && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < tags.size()) {
        const auto& tag = tags[static_cast<std::size_t>(indexPath.row)];
        tagCell->showTag(json::getString(tag, "TagName"), isChosen(tag));
        // A dequeued cell may have been built at 50 wide or last used for a name of another
        // length, so the button is fitted to the present bounds.
        if (auto button = tagCell->tagBtn.lock()) button->setFrame(tagCell->bounds());
        // Refreshed with each tag cell supplied. The answer to addTag changes selectTags without
        // calling updateSaveItem, and relies on its reload coming through here.
        updateSaveItem();
    }
    return cell;
}

std::int64_t RecordTagViewController::numberOfItems(ui::CollectionView&, std::int64_t) {
    return static_cast<std::int64_t>(tags.size());
}

std::optional<ui::Size> RecordTagViewController::sizeForItem(ui::CollectionView&,
                                                             const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= tags.size()) return std::nullopt;
    return tagCellSize(json::getString(tags[static_cast<std::size_t>(indexPath.row)], "TagName"));
}

// Toggles the tapped tag. The search for an existing choice comes before the limit, so with three
// chosen a tap on one of them still removes it, while a tap on a fourth shows the alert and
// changes nothing.
void RecordTagViewController::didSelectItem(ui::CollectionView& view, const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= tags.size()) return;
    const auto& tag = tags[static_cast<std::size_t>(indexPath.row)];
    const std::string name = json::getString(tag, "TagName");
    // May be null, so the look is changed only if there is a cell. selectTags changes either way,
    // and cellForItem draws the right look from it later.
    auto cell = std::dynamic_pointer_cast<TagCell>(view.cellForItem(indexPath));
    auto found = std::find_if(selectTags.begin(), selectTags.end(), [&](const TagEntry& row) {
        return row.count("TagName") && rowText(row, "TagName") == name && json::member(tag, "TagName");
    });
    if (found != selectTags.end()) {
        if (cell) cell->setChosenLook(false);
        selectTags.erase(found);
    } else if (static_cast<std::int64_t>(selectTags.size()) >= maxTag) {
        ToolUntil::showAlertIn(std::nullopt, std::string("最多只能选择三个标签"), shared_from_this());
    } else {
        if (cell) cell->setChosenLook(true);
        selectTags.push_back(objectRow(tag));
    }
    updateSaveItem();
}

// Sends the typed name as a new tag. Blank text is ignored without a request. The name is copied
// before the field is cleared, since the request needs it afterwards.
bool RecordTagViewController::textFieldShouldReturn(ui::TextField& field) {
    const std::string text = field.text();
    if (isBlank(text)) return true;
    field.setText("");
    std::weak_ptr<RecordTagViewController> weak = weakFrom(this);
    API::Center::Share::addTag(json::Value{{"tag", text}})
        ->withHUD(std::string())
        ->perform(
            [weak](const ApiResult& answer) {
                auto self = weak.lock();
                if (!self) return;
                if (!answer.result.is_object()) {
                    VLOG_WARN("the new tag's answer is not an object; nothing added");
                    return;
                }
                const auto* name = json::member(answer.result, "TagName");
                const std::string newName = name ? json::getString(*name) : std::string();
                const bool alreadyChosen =
                    std::any_of(self->selectTags.begin(), self->selectTags.end(), [&](const TagEntry& row) {
                        const bool has = row.count("TagName") > 0;
                        // Two entries match when both lack a TagName or both have the same one. An
                        // entry with a name never matches one without.
                        return (!has && !name) || (has && name && rowText(row, "TagName") == newName);
                    });
                // A tag already chosen leaves both lists untouched, so typing the same name twice
                // does not put a second copy in front.
                if (alreadyChosen) return;
                // Past the limit the new tag still joins the cloud, but unchosen: with two chosen
                // it becomes the third, with three it is only inserted at the front.
                if (static_cast<std::int64_t>(self->selectTags.size()) < self->maxTag)
                    self->selectTags.push_back(objectRow(answer.result));
                self->tags.insert(self->tags.begin(), answer.result);
                if (auto collection = self->collectionView()) collection->reloadData();
            },
            [weak](const APIError& failure) {
                auto self = weak.lock();
                if (!self) return;
                ToolUntil::showAlertIn(std::string(), memberMessage(failure, kNoNetwork), self);
            });
    return true;
}

void RecordTagViewController::saveDidTap() {
    // Popping may drop the last owner of this controller; the local reference keeps it alive until
    // the method returns.
    auto keep = shared_from_this();
    // The delegate is told before the pop, while the screen is still in place. If it no longer
    // exists, the choice goes nowhere and the screen still closes.
    if (auto delegate = tagDelegate.lock()) delegate->didSelectTags(selectTags);
    if (auto nav = navigationController()) nav->popViewController(true);
}

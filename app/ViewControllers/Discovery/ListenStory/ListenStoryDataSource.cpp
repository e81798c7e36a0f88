/*
 * Turns a flat list of stories into table rows of two and runs the category bar above them. The
 * data source picks its model by the screen's isStoryCate and pairs the stories once they are
 * loaded. The delegate draws the bar in viewForHeader() from the titles and colours the screen
 * collected; a choice in it reaches segmentDidSelectColumnIndex(), which stores the category as a
 * parameter and gives the screen a new data source. Button tags count from 1 and colours from 0,
 * so tag n goes with colour n - 1.
 */
#include "ViewControllers/Discovery/ListenStory/ListenStoryDataSource.h"

#include "Reusable/Constants.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryModel.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryViewController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/Nib.h"

std::vector<json::Value> pairStoryRows(const std::vector<json::Value>& stories) {
    std::vector<json::Value> rows;
    json::Value pending = json::Value::array();
    for (std::size_t i = 0; i < stories.size(); ++i) {
        pending.push_back(stories[i]);
        // Closes a row when it has two stories or the input ends: five stories give rows of two,
        // two and one, and an empty list gives none.
        if (pending.size() == 2 || i + 1 == stories.size()) {
            rows.push_back(json::Value{{"cellClass", "ListenStoryCell"}, {"dataInfo", pending}});
            pending = json::Value::array();
        }
    }
    return rows;
}

std::shared_ptr<Model> ListenStoryDataSource::createModel() {
    auto screen = std::dynamic_pointer_cast<ListenStoryViewController>(viewController());
    if (screen && screen->isStoryCate) return std::make_shared<storyCateModel>();
    return std::make_shared<ListenStoryModel>();
}

void ListenStoryDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    auto page = std::dynamic_pointer_cast<PageModel>(model());
    if (!page || page->items().empty()) return;
    // The whole list is paired again after each load, so a lone story at the end of one page gets
    // a partner when the next page is appended.
    setItems(pairStoryRows(page->items()));
}

// ---- delegate -----------------------------------------------------------------------------

std::shared_ptr<ListenStoryViewController> ListenStoryDelegate::screen() const {
    return std::dynamic_pointer_cast<ListenStoryViewController>(controller());
}

// The 10 is the gap above a card and the 31 the text strip below its cover, both fixed in
// ListenStoryCell::setUp().
double ListenStoryDelegate::storyRowHeight(double width) {
    return (width - 32) * 0.5 * 0.5625 + 10 + 31;
}

std::optional<double> ListenStoryDelegate::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return storyRowHeight(screenWidth());
}

std::optional<double> ListenStoryDelegate::heightForHeader(ui::TableView&, std::int64_t) {
    return 50.0;
}

std::shared_ptr<ui::View> ListenStoryDelegate::viewForHeader(ui::TableView&, std::int64_t) {
    auto header = ui::make<ui::View>(ui::Rect{0, 0, screenWidth(), 50});
    header->setBackgroundColor(gfx::Color::fromHex(colorF1F1F1));
    // A bar that has buttons is used again, which keeps its highlighted choice; otherwise a new
    // one is made. Before the categories arrive the header goes out without a bar.
    if (sigmentView && !sigmentView->btnArrys.empty()) {
        header->addSubview(sigmentView);
        return header;
    }
    sigmentView = HZSigmentView::initWithOrgin({0, 0}, 52);
    // shared_from_this() needs the delegate to be held by a shared_ptr, which createDelegate()
    // sees to. The bar gets a weak_ptr because this object owns the bar.
    sigmentView->delegate = std::weak_ptr<HZSigmentViewDelegate>(shared_from_this());
    auto owner = screen();
    if (!owner || owner->colorArray.empty()) return header;
    sigmentView->setTitleArry(owner->titleArray, owner->colorArray);
    const auto index = static_cast<std::size_t>(selectIndex - 1);
    if (selectIndex >= 1 && index < owner->colorArray.size()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(
                sigmentView->BackScrollView->viewWithTag(selectIndex))) {
            button->setBackgroundColor(owner->colorArray[index]);
            button->setTitleColor(gfx::Color::white(1));
            button->layer().borderColor = owner->colorArray[index];
        }
    }
    header->addSubview(sigmentView);
    return header;
}

void ListenStoryDelegate::segmentDidSelectColumnIndex(HZSigmentView& segment, std::int64_t column) {
    auto owner = screen();
    if (!owner) return;
    const auto& colors = owner->colorArray;
    auto colorAt = [&](std::int64_t tag) -> std::optional<gfx::Color> {
        if (tag < 1 || static_cast<std::size_t>(tag - 1) >= colors.size()) return std::nullopt;
        return colors[static_cast<std::size_t>(tag - 1)];
    };
    auto buttonAt = [&](std::int64_t tag) {
        return std::dynamic_pointer_cast<ui::Button>(segment.BackScrollView->viewWithTag(tag));
    };
    // The old button is reset before the new one is painted: when the same button is chosen again,
    // the other order would leave it white. selectIndex still holds the old tag here.
    if (auto previous = buttonAt(selectIndex); previous && colorAt(selectIndex)) {
        previous->setBackgroundColor(gfx::Color::white(1));
        previous->setTitleColor(*colorAt(selectIndex));
    }
    if (auto chosen = buttonAt(column); chosen && colorAt(column)) {
        chosen->setBackgroundColor(*colorAt(column));
        chosen->setTitleColor(gfx::Color::white(1));
        chosen->layer().borderColor = *colorAt(column);
    }
    selectIndex = column;
    auto table = owner->tableView();
    const double y = table->contentOffset().y;
    if (owner->bgView) {
        if (y >= 0 && y <= 52) {
            owner->bgView->setFrame({0, 166 - y, screenWidth(), screenHeight() - (166 - y)});
        } else if (y > 52) {
            owner->bgView->setFrame({0, 118, screenWidth(), screenHeight() - 118});
        }
    }
    // With scrolling off, scrollViewDidScroll() holds the list at y 50 until modelDidFinishLoad()
    // turns it on again.
    table->setScrollEnabled(false);
    // Parameter and flag are set before the data source is replaced, because createModel() picks
    // the model by isStoryCate. Column 3 is sent as cate 2.
    owner->setParam(json::Value{{"cate", column - 1}});
    owner->isStoryCate = true;
    owner->setDataSource(std::make_shared<ListenStoryDataSource>(owner));
}

// Setting the offset may report another scroll; the comparison with {0, 50} ends that round.
void ListenStoryDelegate::scrollViewDidScroll(ui::ScrollView& scrollView) {
    BaseTableViewDelegate::scrollViewDidScroll(scrollView);
    // While a category's first page loads the bar stays at the top.
    if (!scrollView.isScrollEnabled() && scrollView.contentOffset() != ui::Point{0, 50})
        scrollView.setContentOffset({0, 50}, false);
}

// ---- the search row's nib -------------------------------------------------------------------

void registerListenStoryHeadViewNib() {
    ui::Nib::registerNib("ListenStoryHeadView",
                         [](ui::NibBuilder&) -> std::vector<std::shared_ptr<ui::View>> {
                             auto head = ui::make<ListenStoryHeadView>(ui::Rect{0, 0, 320, 48});
                             head->setBackgroundColor(gfx::Color::fromHex(colorF1F1F1));
                             auto field = ui::make<ui::View>(ui::Rect{10, 8, 300, 32});
                             field->setBackgroundColor(gfx::Color::white(1));
                             field->layer().cornerRadius = 16;
                             // setHeader() finds the field by tag 1000 and the label by 1001, and
                             // fits head and field from the 320 points used here to the screen's
                             // width.
                             field->setTag(1000);
                             auto icon = ui::make<ui::ImageView>(ui::Rect{14, 8, 16, 16});
                             icon->setImage(gfx::Image::named("storySearch"));
                             auto label = ui::make<ui::Label>(ui::Rect{36, 0, 250, 32});
                             label->setTag(1001);
                             label->setFont(gfx::Font::systemFont(14));
                             label->setTextColor(gfx::Color::fromHex(colorC6C6C6));
                             label->setText("搜索");
                             field->addSubview(icon);
                             field->addSubview(label);
                             head->addSubview(field);
                             return {head};
                         });
}

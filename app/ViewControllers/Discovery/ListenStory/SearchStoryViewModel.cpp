/*
 * Turns a search reply into table rows: SearchStoryViewModel sends the request and collects the
 * stories, SearchStoryViewDataSource tags each with its cell class, and SearchStoryCell draws it.
 * The cell takes the text to colour from the screen's search bar, not from the request.
 */
#include "ViewControllers/Discovery/ListenStory/SearchStoryViewModel.h"

#include "Reusable/API.h"
#include "Reusable/CellRow.h"
#include "Reusable/Constants.h"
#include "ViewControllers/Discovery/ListenStory/ListenStoryModel.h"
#include "ViewControllers/Discovery/ListenStory/SearchStoryViewController.h"
#include "ui/Make.h"

void SearchStoryViewModel::parse(const ApiResult& result) {
    appendStoryObjects(result.result, "List", items());
}

std::shared_ptr<APIRequest> SearchStoryViewModel::makeRequest(const json::Value& parameters) {
    return API::Center::Story::searchStory(parameters);
}

void SearchStoryViewDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    std::vector<json::Value> rows;
    if (auto page = std::dynamic_pointer_cast<PageModel>(model())) {
        // Each row is a copy, so the added "cellClass" stays out of the model's items. The value
        // matches the class name that registerCell registers.
        for (auto row : page->items()) {
            row["cellClass"] = "SearchStoryCell";
            rows.push_back(std::move(row));
        }
    }
    // Also runs with an empty list, which clears the rows of an earlier load.
    setItems(std::move(rows));
}

// The results' counterpart to the scroll handling in HistoryDelegate.
void SearchStoryViewDelegate::scrollViewDidScroll(ui::ScrollView&) {
    if (auto screen = std::dynamic_pointer_cast<SearchStoryViewController>(controller()))
        screen->lowerKeyboard();
}

SearchStoryCell::SearchStoryCell() : BaseTableViewCell(ui::TableViewCellStyle::Default, "SearchStoryCell") {}

void SearchStoryCell::setUp() {
    BaseTableViewCell::setUp();
    const double w = screenWidth();
    // The labels meet without overlapping: at a width of 375 the title spans 15 to 270 and the
    // count 270 to 360.
    titleLabel = ui::make<ui::Label>(ui::Rect{15, 0, w - 120, 44});
    titleLabel->setFont(gfx::Font::systemFont(15));
    titleLabel->setTextColor(gfx::Color::fromHex(color333333));
    countLable = ui::make<ui::Label>(ui::Rect{w - 105, 0, 90, 44});
    countLable->setFont(gfx::Font::systemFont(12));
    countLable->setTextColor(gfx::Color::fromHex(color808080));
    countLable->setTextAlignment(gfx::TextAlignment::Right);
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(countLable);
}

gfx::AttributedString searchTitle(const std::string& title, const std::string& search) {
    gfx::AttributedString text(title);
    // An empty needle would be found at position 0, so it is dealt with first.
    if (search.empty()) return text;
    const gfx::AttributedString needle(search);
    // Searches in UTF-16 because the attribute range counts those units. For "小红帽" and "红帽" the
    // range is {1, 2}; UTF-8 byte offsets would give 3 and 6.
    const auto at = text.utf16().find(needle.utf16());
    if (at == std::u16string::npos) return text;
    gfx::TextAttributes colour;
    colour.foregroundColor = gfx::Color::fromHex("ff8900");
    text.addAttributes({at, needle.length()}, colour);
    return text;
}

void SearchStoryCell::setInfo() {
    const json::Value& row = rowObject(info());
    // The history mode hides this label, and the cell may have been reused from there.
    countLable->setHidden(false);
    std::string search;
    // Without the search screen or its bar the text stays empty and the title is drawn uncoloured.
    if (auto screen = std::dynamic_pointer_cast<SearchStoryViewController>(viewController()))
        if (screen->searchBar) search = screen->searchBar->text();
    titleLabel->setAttributedText(searchTitle(json::getString(row, "Title"), search));
    countLable->setText(json::getString(row, "PlayCount") + "次收听");
}

/*
 * Turns the server's child list into table sections and supplies the section headers. The model
 * keeps the whole answer as a single item; once it has loaded, the data source splits that item
 * into own and relatives' children, tags each row with its cell class, list and position, and
 * copies it into the chooser's lists. The chooser then marks the chosen rows, using those tags to
 * find a row again after a tap.
 */
#include "ViewControllers/TimeLine/TimeLineSend/MyBabyListDataSource.h"

#include "Reusable/API.h"
#include "Reusable/Constants.h"
#include "ViewControllers/TimeLine/TimeLineSend/MyBabyListViewController.h"
#include "log/Log.h"
#include "ui/Label.h"
#include "ui/Make.h"

void MyBabyListModel::parse(const ApiResult& result) {
    items().clear();
    // The answer is stored whole, not as one item per child, because tableViewWithDidLoadModel
    // needs both arrays from it. Clearing first keeps the newest answer at the front.
    items().push_back(result.result);
}

std::shared_ptr<APIRequest> MyBabyListModel::makeRequest(const json::Value& parameters) {
    return API::Center::Baby::getMyBabyList(parameters);
}

void MyBabyListDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    std::vector<std::string> titles;
    std::vector<std::vector<json::Value>> sections;
    auto page = std::dynamic_pointer_cast<PageModel>(model());
    auto screen = std::dynamic_pointer_cast<MyBabyListViewController>(viewController());
    if (page && !page->items().empty()) {
        const json::Value answer = page->items().front();
        struct List {
            const char* key;
            const char* type;
            const char* title;
        };
        // The order here is the order of the sections. The type texts are compared literally in
        // the chooser, where "Familybaby" has a small b unlike its key, so they must change
        // together.
        for (const List& list :
             {List{"MyBaby", "MyBaby", "我的小孩"}, List{"FamilyBaby", "Familybaby", "亲友的小孩"}}) {
            std::vector<json::Value> rows;
            const auto* children = json::optArray(answer, list.key);
            // A missing key is accepted silently as an empty list; the warning is for a key whose
            // value is something other than an array.
            if (!children && json::member(answer, list.key))
                VLOG_WARN("{} of the child list is not a list", list.key);
            if (children) {
                for (const auto& child : *children) {
                    if (!child.is_object()) {
                        VLOG_WARN("a child of {} is not an object; skipped", list.key);
                        continue;
                    }
                    json::Value row = child;
                    row["cellClass"] = "MyBabyListCell";
                    row["type"] = list.type;
                    // Taken before the row is added, so the first child gets "0". Skipped entries
                    // use up no number: with a bad second entry, the third child gets "1".
                    row["index"] = std::to_string(rows.size());
                    rows.push_back(row);
                    if (screen) {
                        auto& target =
                            std::string(list.type) == "MyBaby" ? screen->myBabys : screen->familyBaby;
                        target.push_back(row);
                    }
                }
            }
            // An empty list adds neither title nor rows, which keeps titles and sections aligned
            // by index and shows no bare header.
            if (!rows.empty()) {
                titles.emplace_back(list.title);
                sections.push_back(std::move(rows));
            }
        }
    }
    setItems(std::move(sections));
    setSections(std::move(titles));
    // Runs last because it goes through the chooser's lists that the loop above has filled.
    if (screen) screen->markChosenRows();
}

std::optional<double> MyBabyListTableDelegate::heightForHeader(ui::TableView&, std::int64_t) {
    // Must match the height of the view built in viewForHeader.
    return 22.0;
}

std::optional<double> MyBabyListTableDelegate::heightForFooter(ui::TableView&, std::int64_t) {
    return 1.0;
}

std::shared_ptr<ui::View> MyBabyListTableDelegate::viewForHeader(ui::TableView& table, std::int64_t section) {
    auto header = ui::make<ui::View>(ui::Rect{0, 0, screenWidth(), 22});
    header->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
    auto label = ui::make<ui::Label>(ui::Rect{10, 0, screenWidth() - 15, 22});
    // The title comes from the data source; without one the header is drawn with an empty label.
    if (auto screen = std::dynamic_pointer_cast<BaseTableViewController>(controller())) {
        if (auto source = screen->dataSource())
            label->setText(source->titleForHeader(table, section).value_or(""));
    }
    label->setFont(gfx::Font::systemFont(13));
    label->setTextColor(ui::Color::fromHex("a3a3a3"));
    header->addSubview(label);
    return header;
}

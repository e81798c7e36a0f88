/*
 * Drives form screens by taps, typing and direct value sets, and checks the rows, the cells and
 * the recorded changes together. Most tests call buildForm, which fills whichever screen the
 * fixture holds and hooks each row through record, so that value changes land in one shared list.
 * Tests that compare the whole list clear it after building. shownCell then finds the table cell
 * for a tag, and the driver acts on it in the fixture's window. Defaults for a kind of row have to
 * be set before the rows are made.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/DateFormatter.h"
#include "testing/TestEnvironment.h"
#include "testing/ui/UiDriver.h"
#include "ui/AlertController.h"
#include "ui/FormViewController.h"
#include "ui/Keyboard.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;
using ui::FormRow;
using ui::FormRowKind;
using ui::FormSection;

// A screen like the app's child-detail form: a text row, a label row, a date
// row, a choice row and a single-choice section, with every change recorded.
class FormTest : public harness::TestEnvironment {
protected:
    // The base set-up runs first, and the driver is bound last because it needs the finished
    // window.
    void SetUp() override {
        harness::TestEnvironment::SetUp();
        window = ui::make<ui::Window>(ui::Rect(0, 0, 375, 667));
        screen = std::make_shared<ui::FormViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        driver = harness::UiDriver(window);
    }

    // Writes to the current screen member, so a test can point that at another form and call this
    // again to get the same rows there.
    void buildForm() {
        auto details = FormSection::make("details", [](FormSection& s) { s.headerTitle = "Details"; });
        details->append(record(FormRow::make(FormRowKind::Text, "Name", [](FormRow& r) {
            r.setTitle("Name");
            r.placeholder = "Your child's name";
        })));
        details->append(record(FormRow::make(FormRowKind::Label, "HW", [](FormRow& r) {
            r.setTitle("Height/weight");
            r.setValue("CM/KG");
        })));
        details->append(
            record(FormRow::make(FormRowKind::Date, "Birthday", [](FormRow& r) { r.setTitle("Birthday"); })));
        details->append(record(FormRow::make(FormRowKind::ActionSheet, "Gender", [](FormRow& r) {
            r.setTitle("Gender");
            r.options = {"Girl", "Boy"};
        })));
        auto parents = FormSection::makeSingleSelection("parents");
        // The role is copied into the lambda and serves as tag, title and selectable value. A
        // checked Mother row therefore reads as "Mother": "Mother" in the form's values.
        for (std::string role : {"Father", "Mother"}) {
            parents->append(record(FormRow::make(FormRowKind::Check, role, [role](FormRow& r) {
                r.setTitle(role);
                r.selectableValue = role;
            })));
        }
        screen->form()->append(details).append(parents);
        // Lays the table out so that the rows on screen have cells before a test looks for them.
        screen->tableView()->layoutIfNeeded();
    }

    // Returns the row it was given so that the call can sit inside append. The handler holds a
    // pointer to the fixture, which must outlive any later change of the row.
    ui::FormRowPtr record(ui::FormRowPtr row) {
        row->onChange([this](FormRow& r) { changes.push_back({r.tag(), r.value()}); });
        return row;
    }

    // The tag must belong to a row that is in the form and on screen. The check against cellIfMade
    // shows that the table displays the row's own cell; cellIfMade is used so that the comparison
    // itself does not create one.
    std::shared_ptr<ui::TableViewCell> shownCell(const std::string& tag) {
        auto row = screen->formRowWithTag(tag);
        auto ip = row->indexPath();
        EXPECT_TRUE(ip) << tag;
        auto cell = screen->tableView()->cellForRow(*ip);
        EXPECT_EQ(cell, row->cellIfMade()) << tag;
        return cell;
    }

    struct Change {
        std::string tag;
        json value;
        // Lets whole lists of changes be compared, tag and value together and in order.
        bool operator==(const Change&) const = default;
    };
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::FormViewController> screen;
    harness::UiDriver driver;
    std::vector<Change> changes;
};

TEST_F(FormTest, MemberEditsAndProgrammaticSetsBothFireTheChangeHandler) {
    buildForm();
    changes.clear();  // the label row's initial value
    auto nameCell = std::dynamic_pointer_cast<ui::FormTextCell>(shownCell("Name"));
    ASSERT_TRUE(nameCell);
    EXPECT_EQ(nameCell->textField()->placeholder(), "Your child's name");

    int highlights = 0, unhighlights = 0;
    screen->formRowWithTag("Name")->onCellHighlight([&](ui::FormCell&, FormRow&) { ++highlights; });
    screen->formRowWithTag("Name")->onCellUnhighlight([&](ui::FormCell&, FormRow&) { ++unhighlights; });
    ASSERT_TRUE(driver.tap(nameCell).ok());
    EXPECT_TRUE(nameCell->textField()->isFirstResponder());
    EXPECT_EQ(highlights, 1);
    ASSERT_TRUE(driver.typeText("Al").ok());
    ASSERT_TRUE(driver.deleteBackward().ok());
    // Each key press reports the whole text so far: typing "Al" gives "A" and then "Al", and the
    // deletion gives "A" again.
    EXPECT_EQ(changes, (std::vector<Change>{{"Name", "A"}, {"Name", "Al"}, {"Name", "A"}}));
    ASSERT_TRUE(driver.deleteBackward().ok());
    EXPECT_EQ(changes.back(), (Change{"Name", nullptr})) << "an emptied text row holds no value";
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_EQ(unhighlights, 1);

    // The program's fill goes through the same handler, once per row that moved.
    changes.clear();
    // HW already holds this value and NoSuchRow matches no row, so neither is reported. The JSON
    // object keeps its keys sorted, which is why Gender is recorded before Name although its row
    // comes later.
    screen->setFormValues({{"Name", "Bob"}, {"HW", "CM/KG"}, {"Gender", "Boy"}, {"NoSuchRow", 1}});
    EXPECT_EQ(changes, (std::vector<Change>{{"Gender", "Boy"}, {"Name", "Bob"}}));
    EXPECT_EQ(nameCell->textField()->text(), "Bob");
    EXPECT_EQ(shownCell("Gender")->detailTextLabel()->text(), "Boy");
    screen->formRowWithTag("Gender")->setValue("Boy");
    EXPECT_EQ(changes.size(), 2u) << "setting the same value again is no change";
    screen->setFormValues(json::array({1, 2}));  // not an object: ignored
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(FormTest, ValuesRoundTripThroughAnotherFormOfTheSameShape) {
    buildForm();
    screen->setFormValues(
        {{"Name", "Ann"}, {"Birthday", 1425772800.0}, {"Gender", "Girl"}, {"Mother", "Mother"}});
    auto values = screen->formValues();
    // Rows without a value appear as null instead of being left out, so the result has one entry
    // for each of the six rows.
    EXPECT_EQ(values, (json{{"Name", "Ann"},
                            {"HW", "CM/KG"},
                            {"Birthday", 1425772800.0},
                            {"Gender", "Girl"},
                            {"Father", nullptr},
                            {"Mother", "Mother"}}));

    auto other = std::make_shared<ui::FormViewController>();
    // buildForm works on this member. The first screen stays alive as the window's root, and the
    // second one is filled without being in a window.
    screen = other;
    buildForm();  // the same rows, into the second screen
    other->setFormValues(values);
    EXPECT_EQ(other->formValues(), values);
    EXPECT_EQ(other->formRowWithTag("Birthday")->displayText(), "2015-03-08");
    // Setting the value of a check row also makes it the section's selected row, with no tap
    // involved.
    EXPECT_EQ(other->formSectionWithTag("parents")->selectedRow(), other->formRowWithTag("Mother"));
}

TEST_F(FormTest, DateRowShowsThePickerWithTheToolbarAndAppliesThePickedDate) {
    // A per-kind default reaches date rows made afterwards, and only those.
    auto early = FormRow::make(FormRowKind::Date, "early");
    auto formatter = std::make_shared<fnd::DateFormatter>("yyyy/MM/dd");
    FormRow::setDefaultInitializer("DateRow", [formatter](FormRow& r) { r.dateFormatter = formatter; });
    buildForm();
    auto row = screen->formRowWithTag("Birthday");
    EXPECT_EQ(row->dateFormatter, formatter);
    EXPECT_EQ(early->dateFormatter, nullptr);

    std::vector<std::string> events;
    row->onCellHighlight([&](ui::FormCell&, FormRow&) { events.push_back("highlight"); });
    // Records the displayed text at the moment focus leaves, which shows that the picked date has
    // reached the row by then.
    row->onCellUnhighlight(
        [&](ui::FormCell&, FormRow& r) { events.push_back("unhighlight " + r.displayText()); });
    auto cell = std::dynamic_pointer_cast<ui::FormDateCell>(shownCell("Birthday"));
    ASSERT_TRUE(cell);

    ASSERT_TRUE(driver.tap(cell).ok());
    auto& keyboard = ui::Keyboard::shared();
    EXPECT_TRUE(cell->isFirstResponder());
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(keyboard.inputView(), cell->datePicker());
    auto toolbar = std::dynamic_pointer_cast<ui::FormNavigationToolbar>(keyboard.inputAccessoryView());
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->frame().size.height, 44);
    EXPECT_TRUE(toolbar->previousItem()->enabled) << "the name row comes before";
    // The choice row and the check rows that follow take no keyboard input, so they do not count
    // as a next stop. The label row is passed over in the same way on the way back to the name.
    EXPECT_FALSE(toolbar->nextItem()->enabled) << "no editable row follows";
    EXPECT_EQ(events, std::vector<std::string>{"highlight"});

    // The base value is midnight UTC on 8 March 2015. Four hours later is noon in a zone eight
    // hours ahead, well away from a change of day.
    fnd::Date march8{1425772800.0 + 4 * 3600};  // noon in the test's time zone
    cell->datePicker()->pickDate(march8);
    // The pick reaches the row, the change list and the cell straight away, before Done is
    // pressed.
    EXPECT_EQ(row->dateValue(), march8);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().tag, "Birthday");
    EXPECT_EQ(cell->detailTextLabel()->text(), "2015/03/08");

    toolbar->doneItem()->trigger();
    EXPECT_FALSE(cell->isFirstResponder());
    EXPECT_EQ(events, (std::vector<std::string>{"highlight", "unhighlight 2015/03/08"}));
    // The test's clock moves on so that the keyboard has time to leave before it is checked.
    advance(1);
    EXPECT_FALSE(keyboard.isVisible());

    // Previous moves the focus to the text row.
    ASSERT_TRUE(driver.tap(cell).ok());
    toolbar->previousItem()->trigger();
    auto nameCell = std::dynamic_pointer_cast<ui::FormTextCell>(screen->formRowWithTag("Name")->cell());
    EXPECT_TRUE(nameCell->textField()->isFirstResponder());
}

TEST_F(FormTest, ActionSheetRowPresentsItsOptionsAndAppliesTheChoice) {
    buildForm();
    changes.clear();
    auto cell = shownCell("Gender");
    ASSERT_TRUE(driver.tap(cell).ok());
    // Lets the presentation finish before the sheet is looked up.
    advance(1);
    auto sheet = driver.visibleAlert();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->preferredStyle(), ui::AlertStyle::ActionSheet);
    EXPECT_EQ(sheet->alertTitle(), "Gender");
    std::vector<std::string> titles;
    for (const auto& a : sheet->actions()) titles.push_back(a.title);
    // The row lists two options; the sheet adds Cancel after them.
    EXPECT_EQ(titles, (std::vector<std::string>{"Girl", "Boy", "Cancel"}));

    ASSERT_TRUE(driver.tapAlertAction("Boy").ok());
    EXPECT_EQ(changes, (std::vector<Change>{{"Gender", "Boy"}}));
    EXPECT_EQ(cell->detailTextLabel()->text(), "Boy");
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow()) << "the row is deselected";

    ASSERT_TRUE(driver.tap(cell).ok());
    advance(1);
    ASSERT_TRUE(driver.tapAlertAction("Cancel").ok());
    EXPECT_EQ(screen->formRowWithTag("Gender")->value(), "Boy");
    // Only the first choice was recorded: Cancel leaves the value as it was and fires no handler.
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(FormTest, SingleChoiceSectionKeepsOneRowChecked) {
    buildForm();
    changes.clear();
    auto father = shownCell("Father");
    auto mother = shownCell("Mother");
    ASSERT_TRUE(driver.tap(father).ok());
    ASSERT_TRUE(driver.tap(mother).ok());
    // The old choice is cleared before the new one is set. A handler on the Father row therefore
    // runs while no row is checked.
    EXPECT_EQ(changes,
              (std::vector<Change>{{"Father", "Father"}, {"Father", nullptr}, {"Mother", "Mother"}}));
    EXPECT_EQ(father->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(mother->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(screen->formSectionWithTag("parents")->selectedRow(), screen->formRowWithTag("Mother"));
}

TEST_F(FormTest, OnlyTheCheckedRowOfAChoiceHoldsItsKey) {
    auto sex = FormSection::makeSingleSelection("sexSection");
    for (std::string v : {"1", "0"}) {
        // Both rows start with an empty tag and take "gender" only while they hold a value. Rows
        // with an empty tag are left out of the form's values, so the unchecked row cannot add a
        // null under the same key.
        sex->append(FormRow::make(FormRowKind::Check, {}, [v](FormRow& r) {
            r.setTitle(v == "1" ? "Boy" : "Girl");
            r.selectableValue = v;
            r.onChange([](FormRow& row) { row.setTag(row.hasValue() ? "gender" : ""); });
            // This has to come after onChange: the handler gives the row its tag, and a value set
            // earlier would leave the checked row without one.
            if (v == "0") r.setValue(v);  // starts checked
        }));
    }
    screen->form()->append(sex);
    screen->tableView()->layoutIfNeeded();
    EXPECT_EQ(screen->formValues(), (json{{"gender", "0"}}));
    ASSERT_TRUE(driver.tap(sex->rows()[0]->cell()).ok());
    // The section clears the old row first, so that row gives up the tag before the tapped one
    // claims it. The lookup by tag then finds the new row.
    EXPECT_EQ(screen->formValues(), (json{{"gender", "1"}}));
    EXPECT_EQ(screen->formRowWithTag("gender"), sex->rows()[0]);
}

TEST_F(FormTest, SetUpRunsOnceUpdateAtEveryRedrawSelectionOnTap) {
    int setups = 0, updates = 0, selections = 0, defaultUpdates = 0;
    // Registered under the custom kind's name before the row is made. It runs beside the row's own
    // update handler, so the two counters must stay equal.
    FormRow::setDefaultCellUpdate("avatar", [&](ui::FormCell&, FormRow&) { ++defaultUpdates; });
    auto avatar = FormRow::makeCustom(
        "avatar", "AvatarUrl", [] { return ui::make<ui::FormCell>(); }, [](FormRow& r) { r.height = 80; });
    avatar->onCellSetup([&](ui::FormCell& cell, FormRow&) {
        ++setups;
        cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    });
    avatar->onCellUpdate([&](ui::FormCell&, FormRow&) { ++updates; });
    avatar->onCellSelection([&](ui::FormCell&, FormRow& r) {
        ++selections;
        // The handler clears the selection itself; the check after the tap relies on it.
        r.deselect();
    });
    bool footerSetUp = false;
    auto section = FormSection::make("header", [&](FormSection& s) {
        // The first function makes the view and the second sets it up with its section. The last
        // field is left empty, and the section's footer height comes out as the 60 points of the
        // made view.
        s.footer = ui::FormHeaderFooter{
            [] { return ui::make<ui::View>(ui::Rect(0, 0, 375, 60)); },
            [&](ui::View&, FormSection& sec) { footerSetUp = sec.tag() == "header"; }, std::nullopt};
    });
    section->append(avatar);
    screen->form()->append(section);
    auto table = screen->tableView();
    table->layoutIfNeeded();
    EXPECT_EQ(table->rectForRow({0, 0}).size.height, 80);
    EXPECT_EQ(table->rectForFooterInSection(0).size.height, 60);
    EXPECT_TRUE(footerSetUp);
    // The first layout may draw the row more than once, so this count is kept as the base for the
    // comparison after the reload.
    int shownUpdates = updates;
    EXPECT_GE(shownUpdates, 1);
    EXPECT_EQ(defaultUpdates, updates);

    table->reloadData();
    table->layoutIfNeeded();
    // The reload draws the row again with the cell it already has, so set-up does not run a second
    // time.
    EXPECT_EQ(setups, 1);
    EXPECT_GT(updates, shownUpdates);

    ASSERT_TRUE(driver.tap(table->cellForRow({0, 0})).ok());
    EXPECT_EQ(selections, 1);
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // A disabled row takes no taps.
    avatar->setDisabled(true);
    (void)driver.tap(table->cellForRow({0, 0}));
    EXPECT_EQ(selections, 1);
}

TEST_F(FormTest, RowsAndSectionsAddedLaterAreShown) {
    buildForm();
    auto table = screen->tableView();
    auto extra = FormSection::make("extra");
    // The section joins the form while still empty, and its row is added afterwards, so both kinds
    // of late change are covered.
    screen->form()->append(extra);
    extra->append(FormRow::make(FormRowKind::Button, "logout", [](FormRow& r) { r.setTitle("Sign out"); }));
    table->layoutIfNeeded();
    EXPECT_EQ(table->numberOfSections(), 3);
    // Brings the row on screen first, because the table gives cells only for rows it shows.
    // Section 2 follows details and parents.
    ASSERT_TRUE(table->scrollToRow({2, 0}, ui::TableViewScrollPosition::None, false));
    auto cell = table->cellForRow({2, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "Sign out");
    screen->form()->sectionByTag("details")->remove(0);
    // No layout pass comes between the removal and this check: the table's count drops from 4 to 3
    // at once.
    EXPECT_EQ(table->numberOfRows(0), 3);
    EXPECT_EQ(screen->formRowWithTag("Name"), nullptr);
}

TEST_F(FormTest, TheFormDoesNotKeepItsScreenAlive) {
    buildForm();
    auto form = screen->form();
    std::weak_ptr<ui::FormViewController> weak = screen;
    // The window and the fixture each own the screen, so both must let go before the weak pointer
    // can expire. The local form pointer keeps the form itself alive.
    window->setRootViewController(std::make_shared<ui::ViewController>());
    screen.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(form->controller(), nullptr);
    // A value set with no controller left must still reach the row and the form's values.
    form->rowByTag("Name")->setValue("still works");
    EXPECT_EQ(form->values()["Name"], "still works");
}

}  // namespace

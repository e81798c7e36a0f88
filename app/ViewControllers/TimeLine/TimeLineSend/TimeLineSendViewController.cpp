/*
 * Runs the composer, which writes a new record, a family-circle post or the edit of a stored
 * record. The mode in `type` decides which rows show, how many photos fit and which write is used.
 * Choosers get a weak delegate and the current choice, and their answers come back through the
 * select methods, which store them and redraw their row. Photos live in two lists, `uneditPhoto`
 * for those already in the record and `selectedAssets` for new ones; updatePhoto must run after
 * either changes. Saving starts in sendDidTap, and the screen closes only after a successful
 * write.
 */
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendViewController.h"

#include <algorithm>

#include "AppDelegate.h"
#include "Picker/ImageManager.h"
#include "Reusable/API.h"
#include "Reusable/APIRequest.h"
#include "Reusable/Base/FaceInputView.h"
#include "Reusable/Base/String+Emoji.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Base/UITextView+Emoji.h"
#include "Reusable/Constants.h"
#include "Reusable/Feed.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "Reusable/Tags.h"
#include "ViewControllers/Login/StaticRows.h"
#include "ViewControllers/TimeLine/TimeLineSend/AddressSearchViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/ChoiceRecordTimeViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/ComposedRecord.h"
#include "ViewControllers/TimeLine/TimeLineSend/MyBabyListViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/RecordTagViewController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendRules.h"
#include "db/Database.h"
#include "foundation/Clock.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "foundation/UserDefaults.h"
#include "log/Log.h"
#include "photos/PhotoLibrary.h"
#include "services/Analytics.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/Hud.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Router.h"
#include "ui/Storyboard.h"
#include "ui/Window.h"
#include "webimage/ImageView+WebCache.h"

namespace {

constexpr const char* kFirstEntryKey = "FirstEntryTimeLineSendView";
constexpr const char* kLastFamilyGroupKey = "LastFamilyGroup";
// Notification name; it is posted with the child's id as a shared std::string, so an observer has
// to read the object as that type.
constexpr const char* kRefuseBabyHome = "refuseBabyHomeWithBabyId";

void event(const std::string& name) {
    if (auto analytics = services::Analytics::shared()) analytics->event(name);
}

// An empty text counts as blank too, because all_of holds for an empty range. The unsigned char
// parameter matters: the bytes of Chinese text in UTF-8 may be negative as plain char, for which
// std::isspace is undefined.
bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Messages go on the key window where there is one; the screen's own view is the fallback.
std::shared_ptr<ui::View> hudHost(ui::ViewController& screen) {
    if (auto window = ui::Application::shared().keyWindow()) return window;
    return screen.view();
}

// Gives null when there is no library, no identifier or no match, so callers must check before
// drawing.
media::AssetPtr assetWithIdentifier(const std::string& identifier) {
    auto library = media::PhotoLibrary::shared();
    if (!library || identifier.empty()) return nullptr;
    return library->fetchAssetsWithLocalIdentifiers({identifier}).firstObject();
}

}  // namespace

TimeLineSendViewController::TimeLineSendViewController()
    : dateFormatter_(std::make_shared<fnd::DateFormatter>("yyyy-MM-dd")) {}

TimeLineSendViewController::~TimeLineSendViewController() {
    VLOG_DEBUG("deinit TimeLineSendViewController");
}

// Does not force the view to load, so it gives null before loading; code that may run that early
// has to check the result.
std::shared_ptr<ui::TableView> TimeLineSendViewController::tableView() const {
    return std::dynamic_pointer_cast<ui::TableView>(viewIfLoaded());
}

// An edit of a record whose sync is 1 keeps the family-circle limit of nine, in line with
// recordSync, which gives an ordinary record with more photos the value 2. Other edits may go up
// to twenty.
std::size_t TimeLineSendViewController::photoLimit() const {
    if (type == kComposerFamilyCircle) return composing::kFamilyCirclePhotoLimit;
    if (type == kComposerEdit && feed && feed->share() && feed->share()->sync() == 1)
        return composing::kFamilyCirclePhotoLimit;
    return composing::kRecordPhotoLimit;
}

// ---- loading, appearing -----------------------------------------------------------

void TimeLineSendViewController::viewDidLoad() {
    // The opener must set `type`, `feed` and `selectBabys` before the view loads, because the
    // texts, the kept pictures and the first child check are taken from them here.
    ui::ViewController::viewDidLoad();
    auto table = tableView();
    auto text = descTextView.lock();
    table->setBackgroundColor(ui::Color::fromHex("EFEFF4"));

    auto accessory = ui::make<InputAccessoryView>(ui::Rect{0, 0, screenWidth(), ui::Toolbar::kHeight});
    auto change = ui::make<ui::Button>(ui::Rect{0, 0, 30, 30});
    change->setImage(gfx::Image::named("expression"));
    change->setAccessibilityIdentifier("composer.changeKeyboard");
    change->addTarget(this, &TimeLineSendViewController::changeDidTap, ui::ControlEvent::TouchUpInside);
    accessory->setItems({ui::BarButtonItem::flexibleSpace(), ui::BarButtonItem::withCustomView(change)});
    accessory->changeBtn = change;
    accessoryView_ = accessory;
    if (text) text->setInputAccessoryView(accessory);

    for (const auto& item : {cancelBarButtonItem.lock(), recordBarButtonItem.lock()})
        if (item) item->tintColor = ui::Color::fromHex(color333333);

    if (text) {
        text->setPlaceholder("小孩正在做什么");
        if (type == kComposerFamilyCircle) {
            text->setPlaceholder("这一刻想告诉亲友什么");
        } else if (type == kComposerEdit) {
            setTitle("记录编辑");
            // Held here: the entry may hand out its record afresh each time, and the pictures'
            // list lives only as long as the record object it was read from.
            if (auto record = feed ? feed->share() : nullptr) {
                // The stored title is plain text. It becomes attributed text for display, and
                // writeEdit turns it back with emojiText when saving.
                gfx::TextAttributes attributes;
                attributes.font = text->font();
                gfx::AttributedString title(record->title(), attributes);
                text->setAttributedText(ToolUntil::emojiAttributedText(title, text->font()));
                for (const auto& pic : record->pics().items())
                    if (auto p = std::dynamic_pointer_cast<Pics>(pic)) uneditPhoto.push_back(p);
            }
        }
        // The first time the composer opens, this hint replaces the placeholder chosen above,
        // whatever the mode. The stored key then keeps it from showing again.
        auto& defaults = fnd::UserDefaults::standard();
        if (!defaults.objectForKey(kFirstEntryKey)) {
            text->setPlaceholder("记录小孩成长，小孩成长值会增加哦！");
            defaults.setBool(kFirstEntryKey, true);
        }
    }
    table->setKeyboardDismissMode(ui::ScrollView::KeyboardDismissMode::OnDrag);
    insetBelowBars(*this, *table);
    for (const auto& button : images) {
        button->setBackgroundColor(ui::Color::white());
        button->setClipsToBounds(true);
        button->addTarget(this, &TimeLineSendViewController::addPicDidTap, ui::ControlEvent::TouchUpInside);
    }
    // An empty footer takes the place of the note about nine photos, which concerns ordinary
    // records; updatePhoto leaves the note alone in this mode as well.
    if (type == kComposerFamilyCircle) table->setTableFooterView(ui::make<ui::View>(ui::Rect{}));

    // A missing value counts as on; just a stored "0" turns the switch off. This has to come
    // before updatePhoto, which forces the switch off for more than nine new photos and would
    // otherwise be overruled.
    const auto lastFamilyGroup = fnd::UserDefaults::standard().stringForKey(kLastFamilyGroupKey);
    const bool on = !(lastFamilyGroup && *lastFamilyGroup == "0");
    if (auto sw = syncSwitch.lock()) sw->setOn(on);
    if (auto icon = leftSyncImageView.lock())
        icon->setImage(gfx::Image::named(on ? "circle2" : "record_circle01"));

    updatePhoto();
    // An edit folds the time and tag rows to height 0, so their labels are left unfilled.
    if (type != kComposerEdit) {
        updateTime(std::nullopt);
        updateTags();
    }
    // With a child given by the opener, the names are drawn after the server has answered or
    // failed, since updateBaby is then called from the check. Just the first child is asked about.
    if (selectBabys.empty()) {
        updateBaby();
    } else {
        getMyBabyList(rowText(selectBabys.front(), "BabyId"));
    }
}

void TimeLineSendViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    std::weak_ptr<TimeLineSendViewController> weak = weakFrom(this);
    // Dropping the old observers first keeps a second appearance from registering the text
    // observer twice.
    observers_.clear();
    observers_.add(fnd::NotificationCenter::defaultCenter().addObserver(
        ui::kTextViewTextDidChangeNotification, [weak](const fnd::Notification&) {
            if (auto self = weak.lock()) self->changeTextViewText();
        }));
}

// Runs when a chooser covers the composer as well as when it closes, so the switch is remembered
// even if nothing is saved. viewDidLoad reads the value back next time.
void TimeLineSendViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    observers_.clear();
    auto sw = syncSwitch.lock();
    const std::string value = sw && sw->isOn() ? "1" : "0";
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString(kLastFamilyGroupKey, value);
    VLOG_DEBUG("*****LastFamilyGroup = {}", value);
    defaults.synchronize();
    if (auto text = descTextView.lock()) text->resignFirstResponder();
}

// ---- text entry -------------------------------------------------------------------

bool TimeLineSendViewController::textViewShouldChangeTextInRange(ui::TextView& textView, gfx::Range,
                                                                 const std::string& replacement) {
    // Deletions arrive as an empty replacement and pass, as do changes made while the text view is
    // not being edited.
    if (!textView.isFirstResponder() || replacement.empty()) return true;
    // A keyboard that names no language (a hardware or third-party one) types text; only
    // the emoji keyboard is turned away.
    const auto mode = textView.textInputMode();
    if (!mode || !mode->primaryLanguage || *mode->primaryLanguage != "emoji") return true;
    auto hud = ui::Hud::flash(hudHost(*this), "不支持输入Emoji表情符号", 0.3);
    (void)hud;
    return false;
}

// Catches emoji that got past the keyboard check, for example by pasting. One cluster is removed
// per call, because the offsets counted so far no longer fit the text after the replacement.
void TimeLineSendViewController::textViewDidChange(ui::TextView& textView) {
    gfx::AttributedString copy = textView.attributedText();
    const std::string plain = copy.string();
    std::size_t offset = 0;
    for (const auto& cluster : fnd::text::graphemes(plain)) {
        // Ranges of attributed text count UTF-16 units, not bytes or characters. In "a😀b" the
        // emoji starts at offset 1 and is 2 units long, so the range is {1, 2}.
        const auto length = static_cast<std::size_t>(fnd::text::utf16Length(cluster));
        if (fnd::text::isEmoji(cluster)) {
            copy.replaceCharacters(gfx::Range{offset, length}, "");
            textView.setAttributedText(copy);
            return;
        }
        offset += length;
    }
}

// Concerns the face keyboard alone: once the text holds more than spaces, its send button gets the
// image "right02". With the system keyboard up there is nothing to update.
void TimeLineSendViewController::changeTextViewText() {
    auto text = descTextView.lock();
    if (!text) return;
    auto face = std::dynamic_pointer_cast<FaceInputView>(text->inputView());
    if (!face || isBlank(text->text())) return;
    if (auto send = face->sendBtn.lock()) send->setImage(gfx::Image::named("right02"));
}

// Switches between the system keyboard and the face keyboard. The kind of the text view's current
// input view is the state, so no separate flag has to be kept in step; the button's image shows
// the keyboard the next tap brings.
void TimeLineSendViewController::changeDidTap() {
    auto text = descTextView.lock();
    if (!text) return;
    auto accessory = accessoryView_.lock();
    auto change = accessory ? accessory->changeBtn.lock() : nullptr;
    if (std::dynamic_pointer_cast<FaceInputView>(text->inputView())) {
        detachFaceKeyboard();
        if (change) change->setImage(gfx::Image::named("expression"));
    } else {
        auto face = FaceInputView::sharedInstance();
        if (auto send = face->sendBtn.lock()) {
            // The face keyboard is one instance shared beyond this screen. The returned action is
            // kept so that detachFaceKeyboard can remove exactly this one and leave others in
            // place.
            doneAction_ = send->addTarget(this, &TimeLineSendViewController::doneDidTap,
                                          ui::ControlEvent::TouchUpInside);
            if (!isBlank(text->text())) send->setImage(gfx::Image::named("right02"));
        }
        // The shared keyboard has to be pointed at this text view each time it is attached, since
        // it may have served another one before.
        face->textInput = text;
        auto frame = face->frame();
        face->setFrame({frame.origin.x, frame.origin.y, screenWidth(), gridCellWidth() * 4 + 40});
        text->setInputView(face);
        if (change) change->setImage(gfx::Image::named("keyboard"));
    }
    text->reloadInputViews();
}

void TimeLineSendViewController::doneDidTap() {
    if (auto root = viewIfLoaded()) root->endEditing(true);
}

// Lets go of the shared face keyboard: its button loses this screen's action and the text view
// returns to the system keyboard. Without it, the shared view would keep an action aimed at a
// closed composer. When the keyboard is not attached it does nothing, so cancelling and saving can
// both call it freely.
void TimeLineSendViewController::detachFaceKeyboard() {
    auto text = descTextView.lock();
    if (!text || !std::dynamic_pointer_cast<FaceInputView>(text->inputView())) return;
    auto face = FaceInputView::sharedInstance();
    if (auto send = face->sendBtn.lock(); send && doneAction_) send->removeAction(*doneAction_);
    doneAction_.reset();
    text->setInputView(nullptr);
}

// ---- cancelling, the switch ---------------------------------------------------------

void TimeLineSendViewController::cancelDidTap() {
    // Leaving takes a confirmation, since nothing entered so far has been stored. The action holds
    // the composer weakly and does nothing if it has gone by then.
    auto alert = ui::AlertController::make(std::string("提示"), std::string("退出此次编辑"));
    std::weak_ptr<TimeLineSendViewController> weak = weakFrom(this);
    alert->addAction({"确定", ui::AlertActionStyle::Default, [weak](const ui::AlertAction&) {
                          auto self = weak.lock();
                          if (!self) return;
                          // Editing ends and the shared keyboard is released while the text view
                          // still exists; the dismissal comes last.
                          if (auto root = self->viewIfLoaded()) root->endEditing(true);
                          self->detachFaceKeyboard();
                          self->dismiss(true);
                      }});
    alert->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
    present(alert, true);
}

// Updates just the icon. The switch itself is read when a new record is written and when the
// screen disappears.
void TimeLineSendViewController::syncSwitchValueChange() {
    event("Sendinfo_Family_Click");
    auto sw = syncSwitch.lock();
    if (auto icon = leftSyncImageView.lock())
        icon->setImage(gfx::Image::named(sw && sw->isOn() ? "circle2" : "record_circle01"));
}

// ---- children -----------------------------------------------------------------------

void TimeLineSendViewController::getMyBabyList(const std::string& babyId) {
    // A later choice (the chooser's answer) makes this check's answer stale: it then
    // speaks only for the child it was asked about.
    const std::uint64_t generation = ++babyCheckGeneration_;
    // The callbacks hold the composer strongly, so it stays alive until the check ends. Both
    // callbacks lower `pendingChecks_` first, before any early return, which keeps the count
    // balanced.
    auto self = sharedFrom(this);
    ++pendingChecks_;
    API::Center::Baby::getMyBabyList()->perform(
        [self, babyId, generation](const ApiResult& answer) {
            --self->pendingChecks_;
            bool found = false;
            // The child may be in either list. A missing list is passed over quietly, while one of
            // the wrong type is logged and skipped, so the other can still match.
            for (const char* list : {"MyBaby", "FamilyBaby"}) {
                const auto* rows = json::optArray(answer.result, list);
                if (!rows) {
                    if (json::member(answer.result, list))
                        VLOG_WARN("{} of the child list is not a list", list);
                    continue;
                }
                for (const auto& row : *rows) {
                    if (!row.is_object()) {
                        VLOG_WARN("a child of the child list is not an object; skipped");
                        continue;
                    }
                    const auto* id = json::member(row, "BabyId");
                    // Ids come as text or as numbers and are compared as text, so 12 and "12" name
                    // the same child.
                    if (id && (id->is_string() || id->is_number()) && json::getString(*id) == babyId) {
                        found = true;
                        break;
                    }
                }
                if (found) break;
            }
            // Suppose child 7 was being checked under generation 1 and the member then chose 7 and
            // 8, which raised it to 2. If the answer lacks 7, just 7 is taken out and 8 stays; if
            // it has 7, the newer choice stands untouched.
            if (generation != self->babyCheckGeneration_) {
                if (found) return;
                // Only the child asked about leaves a newer choice.
                auto& rows = self->selectBabys;
                rows.erase(std::remove_if(rows.begin(), rows.end(),
                                          [&](const ChildRow& r) { return rowText(r, "BabyId") == babyId; }),
                           rows.end());
                // The app-wide remembered child is forgotten here just when it is the one found
                // missing.
                if (auto delegate = AppDelegate::shared();
                    delegate && delegate->lastSelectedBabyInfo &&
                    rowText(*delegate->lastSelectedBabyInfo, "BabyId") == babyId)
                    delegate->lastSelectedBabyInfo.reset();
                self->updateBaby();
                return;
            }
            // No newer choice was made, so the whole selection the opener gave is dropped along
            // with the remembered child.
            if (!found) {
                if (auto delegate = AppDelegate::shared()) delegate->lastSelectedBabyInfo.reset();
                self->selectBabys.clear();
            }
            self->updateBaby();
        },
        [self, generation](const APIError&) {
            // A failed check proves nothing about the child, so the selection is kept and drawn.
            // After a newer choice there is nothing to draw, because didSelectBabys has already
            // done so.
            --self->pendingChecks_;
            if (generation == self->babyCheckGeneration_) self->updateBaby();
        });
}

void TimeLineSendViewController::didSelectBabys(const std::vector<ChildRow>& babys) {
    // Raising the generation marks a check still under way as stale, so its answer cannot clear
    // this choice.
    ++babyCheckGeneration_;
    selectBabys = babys;
    updateBaby();
}

void TimeLineSendViewController::updateBaby() {
    auto label = selectBabyNameLabel.lock();
    auto icon = leftRecordChildImageView.lock();
    if (selectBabys.empty()) {
        if (label) label->setText("");
        if (icon) icon->setImage(gfx::Image::named("record_baby01"));
        return;
    }
    // Reordering here also settles what is saved: the first row comes first in the record's child
    // ids and becomes the remembered child in finishAfterSave.
    if (defaultSelectedBabyInfo)
        selectBabys = composing::preferredFirst(std::move(selectBabys), *defaultSelectedBabyInfo);
    if (icon) icon->setImage(gfx::Image::named("record2"));
    if (label) label->setText(composing::joinTexts(selectBabys, "BabyName"));
}

// ---- tags, place, time ------------------------------------------------------------

void TimeLineSendViewController::updateTags() {
    if (auto label = tagLabel.lock()) label->setText(composing::tagLine(selectTags));
}

void TimeLineSendViewController::didSelectTags(const std::vector<TagEntry>& tags) {
    selectTags = tags;
    updateTags();
}

// The chooser answers "no place" with -1 for both coordinates: the label still shows the given
// name, but the address saved with the record is cleared. Real coordinates make the name the
// address.
void TimeLineSendViewController::addressSelect(const std::string& name, double lng, double lat) {
    if (auto icon = leftPlaceImageView.lock()) icon->setImage(gfx::Image::named("place2"));
    if (auto label = locLabel.lock()) label->setText(name);
    if (lng != -1 && lat != -1) {
        loacation = name;
    } else if (lng == -1 && lat == -1) {
        loacation.clear();
    }
    latitude = lat;
    longitude = lng;
}

// The day of the earliest new photo, or nothing when none is chosen. Photos of 2016-05-03 and
// 2016-05-01 give "2016-05-01". An entry that is not a library asset counts as undated, as does an
// asset without a creation date. Pictures kept from an edited record play no part.
std::optional<std::string> TimeLineSendViewController::shootingDate() const {
    std::vector<media::AssetPtr> assets;
    for (const auto& picked : selectedAssets)
        if (auto asset = libraryAsset(picked)) assets.push_back(asset);
    if (selectedAssets.empty()) return std::nullopt;
    // An undated photo sorts first, so it makes the day today.
    bool undated = assets.size() < selectedAssets.size();
    std::optional<fnd::Date> earliest;
    for (const auto& asset : assets) {
        if (!asset->creationDate) {
            undated = true;
            continue;
        }
        if (!earliest || *asset->creationDate < *earliest) earliest = asset->creationDate;
    }
    // The formatter is shared by this screen, so callers set its pattern to "yyyy-MM-dd" before
    // asking.
    return dateFormatter_->format(undated || !earliest ? fnd::Date::now() : *earliest);
}

// Redraws the time label and may change `timeType` to fit the photos. `time` is the chooser's
// answer and matters for the custom kind alone; without it, as after a change of photos, the label
// is rebuilt from what is already held. The label is more than display, since realRecordTime reads
// the record's day back from it.
void TimeLineSendViewController::updateTime(const std::optional<std::string>& time) {
    auto label = recordTimeLabel.lock();
    if (label) label->setAdjustsFontSizeToFitWidth(true);
    dateFormatter_->setPattern("yyyy-MM-dd");
    const std::string today = dateFormatter_->format(fnd::Date::now());
    auto show = [&](const std::string& text) {
        if (label) label->setText(text);
    };
    const auto shooting = shootingDate();
    switch (timeType) {
        case kTimeShooting:
            // Without photos there is no shooting date, so the kind falls back to the current
            // time.
            if (!shooting) {
                timeType = kTimeCurrent;
                show("当前时间" + today);
            } else {
                show("拍摄时间" + *shooting);
            }
            break;
        case kTimeCustom:
            if (time) {
                // An empty custom time clears the label instead of leaving the kind word standing
                // alone. Read back at saving, the empty text is no valid day, and momentOnDay then
                // takes today.
                show(time->empty() ? std::string() : "自定义" + *time);
                selectTime = *time;
                selectCustomTime = *time;
            } else {
                // The held text may already start with the kind word; the check keeps it from
                // being put there twice.
                show(selectCustomTime.rfind("自定义", 0) == 0 ? selectCustomTime
                                                              : "自定义" + selectCustomTime);
                selectTime = selectCustomTime;
            }
            break;
        case kTimeCurrent:
            // Until the member has picked a time, adding photos moves the kind from current to
            // shooting. After a pick, current stays current even with photos.
            if (hasChoiceTime || !shooting) {
                show("当前时间" + today);
            } else {
                show("拍摄时间" + *shooting);
                timeType = kTimeShooting;
            }
            break;
        default:
            break;
    }
}

void TimeLineSendViewController::timeSelect(std::int64_t kind, const std::string& value) {
    // Has to be set before updateTime: with photos chosen, a deliberate pick of the current time
    // would otherwise be turned straight back into the shooting date.
    hasChoiceTime = true;
    timeType = kind;
    updateTime(value);
}

// Takes the day from the label: "自定义2016-05-01" gives "2016-05-01". The kind words written by
// updateTime and those known to stripTimeKind must therefore stay the same.
std::string TimeLineSendViewController::realRecordTime() {
    auto label = recordTimeLabel.lock();
    return composing::stripTimeKind(label ? label->text() : std::string());
}

// ---- table ---------------------------------------------------------------------------

std::int64_t TimeLineSendViewController::numberOfSections(ui::TableView&) {
    return static_cast<std::int64_t>(cells.size());
}

std::int64_t TimeLineSendViewController::numberOfRows(ui::TableView&, std::int64_t section) {
    return section >= 0 && static_cast<std::size_t>(section) < cells.size()
               ? static_cast<std::int64_t>(cells[static_cast<std::size_t>(section)].size())
               : 0;
}

std::shared_ptr<ui::TableViewCell> TimeLineSendViewController::cellForRow(ui::TableView&,
                                                                          const ui::IndexPath& path) {
    if (path.section < 0 || static_cast<std::size_t>(path.section) >= cells.size()) return nullptr;
    const auto& rows = cells[static_cast<std::size_t>(path.section)];
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= rows.size()) return nullptr;
    auto cell = rows[static_cast<std::size_t>(path.row)];
    // A row folded to height 0 is hidden as well, so that its labels and icon cannot show over the
    // neighbouring rows.
    const bool hidden = heightForRow(*tableView(), path).value_or(44) == 0;
    cell->setHidden(hidden);
    return cell;
}

// The text and photo rows are settled before the mode is looked at, so they are the two rows an
// edit keeps. A family-circle post folds the time row and the switch row, whose values
// writeNewRecord sets by mode instead. Everything else is 44 high.
std::optional<double> TimeLineSendViewController::heightForRow(ui::TableView&, const ui::IndexPath& path) {
    if (path.section == 0 && path.row == 0) return 130;
    if (path.section == 0 && path.row == 2)
        return composing::photoRowHeight(selectedAssets.size() + uneditPhoto.size(), photoGridCellWidth());
    if (type == kComposerEdit) return 0;
    if (type == kComposerFamilyCircle &&
        ((path.section == 0 && path.row == 4) || (path.section == 2 && path.row == 0)))
        return 0;
    return 44;
}

// Opens the chooser for the tapped row. Each one is given a weak delegate and the present choice
// before it is pushed, so that it opens with the current state. The text, photo and switch rows
// match no branch and are just deselected.
void TimeLineSendViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRow(path, true);
    auto navigation = navigationController();
    if (path.section == 0 && path.row == 1) {
        event("Sendinfo_Tag_Click");
        if (!navigation) return;
        auto board = ui::Storyboard::named("TimeLine");
        if (!board.ok()) return;
        auto made = board.value()->instantiateViewController("RecordTag");
        // A scene that cannot be built, or turns out to be another class, leaves the composer as
        // it is.
        auto chooser = made.ok() ? std::dynamic_pointer_cast<RecordTagViewController>(made.value()) : nullptr;
        if (!chooser) return;
        chooser->tagDelegate = weakFrom(this);
        chooser->selectTags = selectTags;
        navigation->pushViewController(chooser, true);
    } else if (path.section == 0 && path.row == 3) {
        event(type == kComposerFamilyCircle ? "Family_Baby_Select" : "Sendinfo_Baby_Select");
        if (!navigation) return;
        auto chooser = std::make_shared<MyBabyListViewController>();
        // A family-circle post may name no child, whereas sendDidTap turns away an ordinary record
        // without one.
        chooser->canNoChoiceChild = type == kComposerFamilyCircle;
        chooser->viewDelegate = weakFrom(this);
        chooser->selectBabys = selectBabys;
        navigation->pushViewController(chooser, true);
    } else if (path.section == 0 && path.row == 4) {
        event("Sendinfo_Time_Select");
        if (!navigation) return;
        auto board = ui::Storyboard::named("TimeLine");
        if (!board.ok()) return;
        auto made = board.value()->instantiateViewController("ChoiceRecordTime");
        auto chooser =
            made.ok() ? std::dynamic_pointer_cast<ChoiceRecordTimeViewController>(made.value()) : nullptr;
        if (!chooser) return;
        chooser->timeDelegate = weakFrom(this);
        chooser->selectTime = selectTime;
        // With no custom time held yet, the chooser keeps its own starting value.
        if (!selectCustomTime.empty()) chooser->selectCustomTime = selectCustomTime;
        chooser->timeType = timeType;
        dateFormatter_->setPattern("yyyy-MM-dd");
        if (auto shooting = shootingDate()) chooser->photoTime = *shooting;
        navigation->pushViewController(chooser, true);
    } else if (path.section == 1 && path.row == 0) {
        if (!navigation) return;
        auto board = ui::Storyboard::named("AddressSearch");
        if (!board.ok()) return;
        auto made = board.value()->instantiateInitialViewController();
        auto picker =
            made.ok() ? std::dynamic_pointer_cast<AddressSearchViewController>(made.value()) : nullptr;
        if (!picker) return;
        picker->addrDelegate = weakFrom(this);
        picker->latitude = latitude;
        picker->longitude = longitude;
        navigation->pushViewController(picker, true);
    }
}

// ---- photos ----------------------------------------------------------------------------

void TimeLineSendViewController::updatePhoto() {
    // Kept pictures come first and new ones after them. This order gives the buttons their indexes
    // and matches the list that addPicDidTap hands to the preview during an edit, so the tapped
    // picture is the one that opens.
    allPhotos.clear();
    for (const auto& pic : uneditPhoto) allPhotos.emplace_back(pic);
    allPhotos.insert(allPhotos.end(), selectedAssets.begin(), selectedAssets.end());
    const std::size_t shown = std::min(allPhotos.size(), composing::kShownPhotos);

    auto sw = syncSwitch.lock();
    auto footer = fotterView.lock();
    if (type == kComposerEdit) {
        if (footer) footer->setHidden(true);
    } else if (selectedAssets.size() > composing::kShownPhotos) {
        // Ten new photos turn the switch off and lock it, in line with recordSync. Going back to
        // nine unlocks it without turning it on again.
        if (sw) {
            sw->setOn(false);
            sw->setEnabled(false);
        }
        if (auto icon = leftSyncImageView.lock()) icon->setImage(gfx::Image::named("record_circle01"));
        if (footer && type != kComposerFamilyCircle) footer->setHidden(false);
    } else {
        if (sw) sw->setEnabled(true);
        if (footer && type != kComposerFamilyCircle) footer->setHidden(true);
    }

    // The selected state marks a button as the add cell. addPicDidTap reads it to decide between
    // picking and previewing, so photo buttons must have it cleared.
    auto makeAddCell = [](const std::shared_ptr<ui::Button>& button) {
        button->setHidden(false);
        button->setSelected(true);
        button->setBackgroundImage(gfx::Image::named("append01"));
        button->setTitle(std::string());
    };
    if (shown == 0) {
        if (!images.empty()) makeAddCell(images[0]);
        for (std::size_t i = 1; i < images.size(); ++i) images[i]->setHidden(true);
        // The photo row's height depends on the number of photos, so the table has to ask for it
        // again.
        if (auto table = tableView()) table->reloadData();
        return;
    }
    std::weak_ptr<TimeLineSendViewController> weak = weakFrom(this);
    for (std::size_t i = 0; i < shown && i < images.size(); ++i) {
        auto button = images[i];
        // Buttons are reused for other photos and the new image may come later, so the old one is
        // cleared first.
        button->setBackgroundImage(nullptr);
        // The image may arrive after the screen has closed, hence the weak reference. The index is
        // captured by value, because the loop has moved on by then.
        auto thumbnail = [weak, i](gfx::ImagePtr image, const media::ImageInfo&, bool) {
            if (auto self = weak.lock()) self->applyThumbnail(i, image);
        };
        const auto& entry = allPhotos[i];
        if (const auto* pic = std::get_if<std::shared_ptr<Pics>>(&entry); pic && *pic) {
            // A kept picture without a local identifier is loaded from its address, with a
            // placeholder meanwhile. One with an identifier comes from the photo library; if it is
            // no longer there, the button stays without an image.
            if (isBlank((*pic)->assetsId())) {
                ui::setBackgroundImageWithURL(button, (*pic)->size800(), ui::ControlState::Normal,
                                              gfx::Image::named("picPla"),
                                              [weak, i](const ui::WebImageResult& result) {
                                                  auto self = weak.lock();
                                                  if (self && result.image)
                                                      self->applyThumbnail(i, result.image);
                                              });
            } else if (auto asset = assetWithIdentifier((*pic)->assetsId())) {
                ImageManager::share().getPhotoWithAsset(PickerAsset(asset), photoGridCellWidth(), thumbnail);
            }
        } else {
            ImageManager::share().getPhotoWithAsset(entry, photoGridCellWidth(), thumbnail);
        }
        button->setSelected(false);
        button->setHidden(false);
    }
    // Hiding comes before the add cell is placed, which shows its button again. With 4 photos and
    // a limit of 20, buttons 0 to 3 hold photos, 4 is the add cell and 5 to 9 are hidden. With 12
    // photos the add cell is button 9, and with 20 there is none.
    for (std::size_t i = shown; i < images.size(); ++i) images[i]->setHidden(true);
    if (auto add = composing::addCellIndex(allPhotos.size(), photoLimit()); add && *add < images.size())
        makeAddCell(images[*add]);
    if (auto table = tableView()) table->reloadData();
}

void TimeLineSendViewController::applyThumbnail(std::size_t index, const gfx::ImagePtr& image) {
    if (!image || index >= images.size()) return;
    auto button = images[index];
    // The ninth button stands for itself and for the photos that have no button. With 12 photos it
    // is darkened and reads "+4", since 12 - 8 counts the ninth photo too.
    if (index == 8 && allPhotos.size() > composing::kShownPhotos) {
        auto square = ImageManager::squareFilled(image, 2 * photoGridCellWidth());
        auto blurred = square->darkBlurred();
        // If the blur fails, the plain square is shown so that the button is not left empty.
        button->setBackgroundImage(blurred.ok() ? blurred.value() : square);
        // Appended rather than "+" + text: GCC 12's -Wrestrict misreads that form at -O2.
        std::string more = "+";
        more += std::to_string(allPhotos.size() - 8);
        button->setTitle(more);
        return;
    }
    // Removes a "+4" or the like left from when more photos were chosen.
    button->setTitle(std::string());
    const double side = 2 * photoGridCellWidth();
    button->setBackgroundImage(ImageManager::squareFilled(image, side));
}

void TimeLineSendViewController::addPicDidTap(ui::Control& sender) {
    event("Sendinfo_more_Click");
    if (auto text = descTextView.lock()) text->resignFirstResponder();
    std::shared_ptr<ImagePickerController> picker;
    // The add cell opens the picker for new photos; a photo opens the preview of the chosen ones.
    if (sender.isSelected()) {
        // Kept pictures use up part of the limit: with 20 allowed and 3 kept, 17 may be picked.
        // The comparison before subtracting keeps the unsigned result from wrapping to a huge
        // number.
        const std::size_t limit = photoLimit();
        const std::size_t kept = uneditPhoto.size();
        picker = ImagePickerController::initWithMaxImagesCount(
            static_cast<std::int64_t>(limit > kept ? limit - kept : 0), weakFrom(this),
            static_cast<std::int64_t>(kept));
        picker->isEditShare = false;
        picker->photoWidth = 2 * photoGridCellWidth();
        picker->allowPickingOriginalPhoto = false;
        picker->setAllowPickingVideo(false);
        picker->setSelectedAssets(selectedAssets);
    } else {
        std::vector<PickerAsset> list = selectedAssets;
        // In an edit the preview shows the kept pictures too, in the same order as the buttons.
        if (type == kComposerEdit) {
            uneditSelectedAssets.clear();
            for (const auto& pic : uneditPhoto) uneditSelectedAssets.emplace_back(pic);
            uneditSelectedAssets.insert(uneditSelectedAssets.end(), selectedAssets.begin(),
                                        selectedAssets.end());
            list = uneditSelectedAssets;
        }
        std::int64_t index = 0;
        // The tapped button's position in `images` is the position of its photo in the list, so
        // the preview starts there.
        for (std::size_t i = 0; i < images.size(); ++i)
            if (images[i].get() == &sender) index = static_cast<std::int64_t>(i);
        picker = ImagePickerController::initWithSelectedAssetsToGuidePic(list, {}, index);
        // Marks the picker as a preview; the finishing method tells the two uses apart by this
        // flag.
        picker->isEditShare = true;
        picker->allowPickingOriginalPhoto = false;
        picker->photoWidth = 2 * photoGridCellWidth();
        picker->setAllowPickingVideo(false);
        picker->pickerDelegate = weakFrom(this);
    }
    if (picker) present(picker, true);
}

bool TimeLineSendViewController::imagePickerControllerDidFinishPickingPhotos(
    ImagePickerController& picker, const std::vector<gfx::ImagePtr>&, const std::vector<PickerAsset>& assets,
    bool) {
    // Outside an edit the answer is the complete new selection and replaces the old one. The time
    // is worked out again afterwards, because other photos may mean another shooting date.
    if (type != kComposerEdit) {
        selectedAssets = assets;
        updatePhoto();
        updateTime(std::nullopt);
        return true;
    }
    // In an edit the answer may mix kept pictures with library photos. Kept ones are recognised by
    // photo id and `iden` together, and the library photos become the new selection.
    selectedAssets.clear();
    std::vector<std::shared_ptr<Pics>> kept;
    for (const auto& pic : uneditPhoto) {
        const bool returned = std::any_of(assets.begin(), assets.end(), [&](const PickerAsset& a) {
            const auto* p = std::get_if<std::shared_ptr<Pics>>(&a);
            return p && *p && (*p)->photoId() == pic->photoId() && (*p)->iden() == pic->iden();
        });
        if (returned) kept.push_back(pic);
    }
    for (const auto& a : assets)
        if (libraryAsset(a)) selectedAssets.push_back(a);
    // The preview was given the kept pictures, so one missing from its answer has been taken out.
    // The picker for new photos was given just the new ones, and applying its answer here would
    // drop all the kept pictures.
    if (picker.isEditShare) uneditPhoto = kept;
    updatePhoto();
    return true;
}

// ---- saving ------------------------------------------------------------------------------

void TimeLineSendViewController::sendDidTap() {
    // Once a save has been written the composer is closing: a second tap writes nothing.
    if (closing_) return;
    event(type == kComposerFamilyCircle ? "Family_SendBtn_Click" : "Sendinfo_SendButton_Click");
    auto text = descTextView.lock();
    if (!text || isBlank(text->text())) {
        auto hud = ui::Hud::flash(hudHost(*this), "内容不能为空", 1.5);
        (void)hud;
        if (text) text->becomeFirstResponder();
        return;
    }
    // Editing ends and the shared face keyboard is released before anything is written, so the
    // composer may close as soon as the write succeeds.
    if (auto root = viewIfLoaded()) root->endEditing(true);
    detachFaceKeyboard();

    bool written = false;
    if (type == kComposerEdit) {
        written = writeEdit();
    } else {
        // A family-circle post can do without a child; an ordinary record needs at least one.
        if (type != kComposerFamilyCircle && selectBabys.empty()) {
            auto hud = ui::Hud::flash(hudHost(*this), "至少选择一个小孩", 1.0);
            (void)hud;
            return;
        }
        written = writeNewRecord();
    }
    if (!written) {
        // The member's record stays on the page as entered, for another try.
        ToolUntil::showAlertIn(std::string("提示"), std::string("记录保存失败，请重试"), shared_from_this());
        return;
    }
    // Set after a successful write and not before, so a failed save can be tried again.
    closing_ = true;
    finishAfterSave(type == kComposerEdit);
}

// Builds the record with its tags and pictures in memory and hands it over in a single write at
// the end. An earlier failure returns false before that write is reached.
bool TimeLineSendViewController::writeNewRecord() {
    auto handle = composing::recordStore("the record");
    if (!handle) return false;
    auto share = std::make_shared<Share>();
    composing::setAuthor(*share);
    // A family-circle post is saved with type 1, like an ordinary record; recordSync is what gives
    // it its place in the circle.
    share->setType(type == kComposerFamilyCircle ? 1 : type);
    auto text = descTextView.lock();
    share->setTitle(removeEmoji(text ? emojiText(*text) : std::string()));
    share->setBabyIds(composing::joinTexts(selectBabys, "BabyId"));
    share->setTagIds(composing::joinTexts(selectTags, "TagId"));
    std::vector<std::shared_ptr<Tags>> tags;
    for (const auto& entry : selectTags) {
        auto tag = std::make_shared<Tags>();
        auto id = entry.find("TagId");
        // A tag without an id gets 0. The joined tag ids above come from the same entries, in the
        // same order.
        tag->setTagId(id != entry.end() ? json::getInt64(id->second) : 0);
        tag->setTagName(rowText(entry, "TagName"));
        tag->setOwner(share);
        tags.push_back(tag);
    }
    for (const auto& tag : tags)
        if (auto s = share->tags().append(tag); !s.ok()) return false;
    for (const auto& picked : selectedAssets)
        if (auto s = share->pics().append(composing::pictureFor(picked, share)); !s.ok()) return false;
    share->setLat(latitude);
    share->setLng(longitude);
    share->setAddr(loacation);
    // Holds the label's day for the moment and serves as input to momentOnDay below, which
    // replaces it with a checked date.
    share->setDate(realRecordTime());
    VLOG_DEBUG("****************** share.date ======= {}", share->date());
    // The clock is read once, so the date and the timestamp cannot fall on different sides of
    // midnight.
    const auto now = fnd::Date::now();
    const auto moment = timeType == kTimeCurrent || type == kComposerFamilyCircle
                            ? composing::momentNow(now)
                            : composing::momentOnDay(share->date(), now);
    share->setDate(moment.date);
    share->setTimestamp(moment.timestamp);
    auto sw = syncSwitch.lock();
    // Counts new photos, which here is the whole record, and reads the switch as it stands at
    // saving. A missing switch counts as off.
    share->setSync(composing::recordSync(selectedAssets.size(), sw && sw->isOn(), type));
    share->setStatus(composing::recordStatus(selectedAssets.size()));
    share->setChange(-1);

    return composing::writeNewFeed(*handle, share, composing::FeedWrite::AddOrUpdate, "the record");
}

bool TimeLineSendViewController::writeEdit() {
    if (!feed || !feed->share()) {
        VLOG_ERROR("an edit without its record was not saved");
        return false;
    }
    auto handle = composing::recordStore("the edit");
    if (!handle) return false;
    auto share = feed->share();
    auto text = descTextView.lock();
    const std::string title = removeEmoji(text ? emojiText(*text) : std::string());
    // All changes to the stored record are made inside one write. Returning a failed status leaves
    // the block at once, and the method then reports failure, which keeps the composer open.
    auto status = handle->write([&]() -> fnd::Status {
        share->setTitle(title);
        share->setAllowEdit(0);
        share->setAllowDel(0);
        // Becomes true as soon as one picture still has to be uploaded, and decides the record's
        // status at the end.
        bool waiting = !selectedAssets.empty();
        // A copy of the list is walked, because removed pictures are taken out of the record's own
        // list during the loop.
        const auto before = share->pics().items();
        for (const auto& object : before) {
            auto pic = std::dynamic_pointer_cast<Pics>(object);
            if (!pic) continue;
            // Pictures are compared by `iden` and not by pointer, so two objects for the same
            // picture still match.
            const bool kept =
                std::any_of(uneditPhoto.begin(), uneditPhoto.end(),
                            [&](const std::shared_ptr<Pics>& p) { return p && p->iden() == pic->iden(); });
            if (kept) {
                // A kept picture the server has not given an id yet still waits for its upload.
                if (pic->photoId() == 0 && !isBlank(pic->assetsId())) {
                    // The record has to wait for this picture too, even when no new photo was
                    // added. Just an uploaded mark is set back to waiting; other states are left
                    // as they are.
                    waiting = true;
                    if (pic->status() == Pics::Uploaded) pic->setStatus(Pics::Waiting);
                } else {
                    pic->setStatus(Pics::Uploaded);
                }
                // A kept picture that is not in the store yet gets its owner and is added, so it
                // is saved together with the record.
                if (!pic->isStored()) {
                    pic->setOwner(share);
                    if (auto s = handle->add(pic); !s.ok()) return s;
                }
            } else {
                pic->setStatus(Pics::Uploaded);
                // The picture leaves the record's list before it is removed from the store, so the
                // list does not refer to a removed object.
                if (auto at = share->pics().indexOf(pic)) {
                    if (auto s = share->pics().removeAt(*at); !s.ok()) return s;
                }
                if (pic->isStored()) {
                    if (auto s = handle->remove(pic); !s.ok()) return s;
                }
            }
        }
        // New pictures are appended after the loop. Had they been in the list when it was copied,
        // they would have matched nothing in `uneditPhoto` and been removed again.
        for (const auto& picked : selectedAssets)
            if (auto s = share->pics().append(composing::pictureFor(picked, share)); !s.ok()) return s;
        // Two uploaded pictures and no new one give 0; adding one photo gives -1.
        share->setStatus(waiting ? -1 : 0);
        share->setChange(1);
        return handle->addOrUpdate(feed);
    });
    if (!status.ok()) {
        VLOG_ERROR("the edit was not saved: {}", status.error().message);
        return false;
    }
    return true;
}

void TimeLineSendViewController::finishAfterSave(bool edit) {
    std::weak_ptr<TimeLineSendViewController> weak = weakFrom(this);
    // The follow-up runs once the dismissal is done, so the child's page opens after the composer
    // has gone. An edit needs none of it and returns early.
    dismiss(true, [weak, edit] {
        auto self = weak.lock();
        if (!self || edit) return;
        auto delegate = AppDelegate::shared();
        // The first chosen child becomes the remembered one. If none was chosen, the earlier one
        // stays.
        if (delegate && !self->selectBabys.empty())
            delegate->lastSelectedBabyInfo = self->selectBabys.front();
        if (self->type == kComposerFamilyCircle) {
            event("Family_Send_Succ");
            return;
        }
        if (!delegate || !delegate->lastSelectedBabyInfo ||
            !delegate->lastSelectedBabyInfo->contains("BabyId"))
            return;
        event("Sendinfo_Send_Succ");
        const std::string id = rowText(*delegate->lastSelectedBabyInfo, "BabyId");
        // With subType 1 the child's page is told by notification; otherwise it is opened through
        // the router.
        if (self->subType == 1) {
            fnd::NotificationCenter::defaultCenter().post(kRefuseBabyHome, std::make_shared<std::string>(id));
        } else if (composing::isWholeNumberId(id)) {
            // Just an id made of digits goes into the route, so "12" opens "babyHome/12". For
            // anything else the record is saved all the same and no page opens.
            ui::Router::shared().open("babyHome/" + id);
        } else {
            VLOG_WARN("the chosen child's id is not a whole number; its page is not opened");
        }
    });
}

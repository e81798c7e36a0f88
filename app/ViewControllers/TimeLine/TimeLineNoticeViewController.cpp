/*
 * Shows the paged list of notices and opens the record a notice belongs to. The model appends each
 * answer's rows, the data source copies them with a cell class added, and the cell draws the plain
 * values that `noticeDrawing` reads from its row. Source rows and model items keep the same
 * indexes, which `didSelectObject` relies on, and `keptRows_` tells `showLoadedRows` whether it
 * can insert rows or has to load the whole table. A `type` of 2 leads to the baby screen, any
 * other value to the family timeline. `registerTimeLineNoticeNib` has to run before cells are
 * made.
 */
#include "ViewControllers/TimeLine/TimeLineNoticeViewController.h"

#include "Reusable/API.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Comment.h"
#include "Reusable/Constants.h"
#include "Reusable/ModelController/NSObject+Velmor.h"
#include "ViewControllers/BabyHome/BabyHomeViewController.h"
#include "ViewControllers/Family/RelationshipSettingViewController.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "ViewControllers/User/AvatarUpload.h"
#include "foundation/NotificationCenter.h"
#include "ui/AlertController.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "webimage/ImageView+WebCache.h"

namespace {

// The avatar ends at 15 + 40 = 55, so the texts start 10 pt after it.
constexpr double kTextLeft = 65;
// Side of the square near the right edge that holds the record's picture or its text.
constexpr double kSideWidth = 60;

gfx::TextAttributes inFont(const gfx::Font& font) {
    gfx::TextAttributes attributes;
    attributes.font = font;
    return attributes;
}

}  // namespace

NoticeDrawing noticeDrawing(const json::Value& row) {
    NoticeDrawing d;
    d.name = json::getString(row, "UserNick");
    d.avatarURL = json::getString(row, "AvatarUrl");
    // A row without `ShareType` counts as a picture record, and `ShareInfo` is then read as an
    // address rather than as text.
    d.textRecord = json::member(row, "ShareType") && json::getInt64(row, "ShareType") == 1;
    if (d.textRecord) {
        d.shareText = json::getString(row, "ShareInfo");
    } else {
        d.pictureURL = json::getString(row, "ShareInfo");
    }
    d.like = json::member(row, "NoticeType") && json::getInt64(row, "NoticeType") == 1;
    // A like carries no comment; every other `NoticeType`, a missing one included, is read as a
    // comment.
    if (!d.like) d.comment = json::getString(row, "Comment");
    d.time = json::getString(row, "Time");
    return d;
}

// ---- model and data source --------------------------------------------------------

std::shared_ptr<APIRequest> TimeLineNoticeModel::makeRequest(const json::Value& parameters) {
    return API::Center::Notice::getNoticeList(parameters);
}

void TimeLineNoticeModel::parse(const ApiResult& result) {
    const json::Value* list = json::member(result.result, "List");
    // An answer without a list leaves the rows of earlier pages as they are; nothing is cleared
    // here.
    if (!list || !list->is_array()) return;
    for (const auto& row : *list) items().push_back(row);
}

bool TimeLineNoticeModel::isFinished(const ApiResult& result) {
    return offset() > json::getInt64(result.result, "Total");
}

namespace {

json::Value noticeRow(const json::Value& item) {
    // An item that is no object still gets a row, with only the cell class in it, so row numbers
    // keep matching the model's.
    json::Value row = item.is_object() ? item : json::Value::object();
    row["cellClass"] = "TimeLineNoticeCell";
    return row;
}

}  // namespace

void TimeLineNoticeDataSource::tableViewWithDidLoadModel(ui::TableView&) {
    auto paged = std::dynamic_pointer_cast<PageModel>(model());
    if (!paged) {
        keptRows_.reset();
        setItems({});
        return;
    }
    const auto& from = paged->items();
    auto& rows = items();
    // The rows made so far still stand for the model's first notices when a later page only
    // added to them (the last of them is checked; a clear or a refresh replaced them all).
    const bool later = paged->offset() > paged->limit();
    // With 20 rows made and 40 items in the model, row 19 is compared with item 19, then items 20
    // to 39 are appended. Fewer items than rows, as after a clear, rules this path out and the
    // list is rebuilt.
    if (later && !rows.empty() && rows.size() <= from.size() &&
        rows.back() == noticeRow(from[rows.size() - 1])) {
        // Taken before the append, since it stands for the rows the table already shows.
        keptRows_ = rows.size();
        for (std::size_t i = rows.size(); i < from.size(); ++i) rows.push_back(noticeRow(from[i]));
        return;
    }
    keptRows_.reset();
    std::vector<json::Value> made;
    made.reserve(from.size());
    for (const auto& item : from) made.push_back(noticeRow(item));
    setItems(std::move(made));
}

// ---- cell ---------------------------------------------------------------------------

bool TimeLineNoticeCell::connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) {
    // Outlets are held weakly, and the result tells whether a view of the expected class arrived:
    // a wrong class casts to null and gives false. Names not listed here go to the base cell.
    if (name == "avaterBtn") return !(avaterBtn_ = std::dynamic_pointer_cast<ui::Button>(view)).expired();
    if (name == "picImageView")
        return !(picImageView_ = std::dynamic_pointer_cast<ui::ImageView>(view)).expired();
    if (name == "nameLabel") return !(nameLabel_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "timeLabel") return !(timeLabel_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "commentLabel")
        return !(commentLabel_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "shareLabel") return !(shareLabel_ = std::dynamic_pointer_cast<ui::Label>(view)).expired();
    if (name == "avaterImageView")
        return !(avaterImageView_ = std::dynamic_pointer_cast<ui::ImageView>(view)).expired();
    return BaseTableViewCell::connectOutlet(name, view);
}

void TimeLineNoticeCell::awakeFromNib() {
    BaseTableViewCell::awakeFromNib();
    // Cuts the avatar picture to the rounded corners that the nib gives its layer.
    if (auto avatar = avaterImageView()) avatar->setClipsToBounds(true);
}

gfx::AttributedString TimeLineNoticeCell::noticeText(const NoticeDrawing& drawing, const gfx::Font& font) {
    if (drawing.like) {
        // The word is only a carrier: its whole range is replaced by the heart picture, a square
        // as large as the font, so 14 × 14 at 14 pt.
        gfx::AttributedString heart("love", inFont(font));
        gfx::TextAttachment attachment;
        attachment.image = gfx::Image::named("praisef");
        attachment.bounds = {0, -2, font.pointSize(), font.pointSize()};
        heart.replaceCharacters({0, heart.length()},
                                gfx::AttributedString::withAttachment(attachment, inFont(font)));
        return heart;
    }
    gfx::AttributedString text(drawing.comment, inFont(font));
    ToolUntil::emojiAttributedText(text, font);
    return text;
}

// Fills the cell from its row and sets the frames in the same pass, so the height of the comment
// decides where the time goes. Each view is looked up on its own, and a missing outlet only skips
// its own step.
void TimeLineNoticeCell::setInfo() {
    const NoticeDrawing d = noticeDrawing(info().value_or(json::Value::object()));
    // A cell not yet laid out may have no width; the screen's width is used for it.
    const double width = bounds().size.width > 0 ? bounds().size.width : screenWidth();
    setAccessibilityIdentifier("notice.row");
    if (auto name = nameLabel()) name->setText(d.name);
    if (auto avatar = avaterImageView()) ui::setImageWithURL(avatar, d.avatarURL, nullptr);
    auto comment = commentLabel();
    const gfx::Font font = comment ? comment->font() : gfx::Font::systemFont(14);
    auto pic = picImageView();
    auto share = shareLabel();
    // Both views share one place, and a reused cell may still show the other kind, so each branch
    // sets the hidden state of both.
    if (d.textRecord) {
        if (pic) pic->setHidden(true);
        if (share) {
            share->setHidden(false);
            gfx::AttributedString text(d.shareText, inFont(font));
            ToolUntil::emojiAttributedText(text, font);
            share->setAttributedText(text);
        }
    } else {
        if (pic) {
            pic->setHidden(false);
            ui::setImageWithURL(pic, d.pictureURL, nullptr);
        }
        if (share) share->setHidden(true);
    }
    double y = 34;
    if (comment) {
        comment->setAttributedText(noticeText(d, font));
        // At 320 pt wide this is 320 - 65 - 60 - 15 = 180; the text ends at 245, 5 pt before the
        // square at 250.
        const double textWidth = width - kTextLeft - kSideWidth - 15;
        // At least one line of 18 pt, which puts the time at y 58; a comment 36 pt high moves it
        // to 76.
        const double height = std::max(18.0, comment->sizeThatFits({textWidth, 0}).height);
        comment->setFrame({kTextLeft, y, textWidth, height});
        y += height + 6;
    }
    if (auto time = timeLabel()) {
        time->setText(d.time);
        time->setFrame({kTextLeft, y, width - kTextLeft - kSideWidth - 15, 16});
    }
    if (pic) pic->setFrame({width - kSideWidth - 10, 12, kSideWidth, kSideWidth});
    if (share) share->setFrame({width - kSideWidth - 10, 12, kSideWidth, kSideWidth});
}

ui::Size TimeLineNoticeCell::sizeThatFits(ui::Size size) const {
    const ui::Size content = BaseTableViewCell::sizeThatFits(size);
    // The square at the right spans 12 to 72, so 84 leaves 12 pt below it however short the text
    // is. Taller content gets 12 pt added as well.
    return {size.width, std::max(84.0, content.height + 12)};
}

void TimeLineNoticeCell::avaterDidTap() {
    auto screen = viewController();
    if (!screen) return;
    auto page = std::make_shared<RelationshipSettingViewController>(RelataionSetting::FamilyInformation);
    const json::Value row = info().value_or(json::Value::object());
    // Without a `UserId` the page opens with its own default `fid`.
    if (json::member(row, "UserId")) page->fid = json::getString(row, "UserId");
    if (auto nav = screen->navigationController()) nav->pushViewController(page, true);
}

// ---- screen ---------------------------------------------------------------------------

void TimeLineNoticeViewController::viewDidLoad() {
    ClearableListViewController::viewDidLoad();
    setTitle("消息");
    addClearButton("notice.clear");
    // Copied into the request parameters here, so `type` has to be set before the view loads.
    param()["type"] = type;
    setDataSource(std::make_shared<TimeLineNoticeDataSource>(weak_from_this()));
}

void TimeLineNoticeViewController::registerCell() {
    tableView()->registerNib("TimeLineNoticeCell", "TimeLineNoticeCell");
}

void TimeLineNoticeViewController::showLoadedRows(Model& model) {
    auto source = std::dynamic_pointer_cast<TimeLineNoticeDataSource>(dataSource());
    auto table = tableView();
    const auto kept = source ? source->keptRows() : std::nullopt;
    const auto rows = source ? static_cast<std::int64_t>(source->items().size()) : 0;
    // Insertion only fits when the table shows exactly the kept rows: with 20 shown and 40 in the
    // source, rows 20 to 39 go in. Any other count, or no kept count, takes the full load.
    if (!kept || table->numberOfRows(0) != static_cast<std::int64_t>(*kept)) {
        BaseTableViewController::showLoadedRows(model);
        return;
    }
    std::vector<ui::IndexPath> added;
    for (auto r = static_cast<std::int64_t>(*kept); r < rows; ++r)
        added.push_back(ui::IndexPath::forRow(r, 0));
    if (added.empty()) return;
    // A refused insertion falls back to a reload, so the table still ends up with the source's
    // rows.
    if (!table->insertRows(added, ui::TableViewRowAnimation::None).ok()) table->reloadData();
}

void TimeLineNoticeViewController::modelDidFinishLoad(Model& model) {
    ClearableListViewController::modelDidFinishLoad(model);
    auto* page = dynamic_cast<PageModel*>(&model);
    // Only a non-empty list of type 2 posts the change, with the request's `babyid`, or a null
    // value without one, as its object.
    if (!page || page->items().empty() || type != 2) return;
    const json::Value* babyid = json::member(param(), "babyid");
    fnd::NotificationCenter::defaultCenter().post(
        kTipChangeNotification, std::make_shared<json::Value>(babyid ? *babyid : json::Value()));
}

void TimeLineNoticeViewController::didSelectObject(const json::Value& object,
                                                   const ui::IndexPath& indexPath) {
    ClearableListViewController::didSelectObject(object, indexPath);
    auto nav = navigationController();
    if (!nav) return;
    // The comment is read from the model's own row, as the server sent it.
    json::Value notice = object;
    // The source's row carries the added cell class; it stays in use only when the row number lies
    // outside the model's items.
    if (auto paged = pageModel();
        paged && indexPath.row >= 0 && indexPath.row < static_cast<std::int64_t>(paged->items().size()))
        notice = paged->items()[static_cast<std::size_t>(indexPath.row)];
    const std::int64_t shareid = json::getInt64(notice, "ShareId");
    std::shared_ptr<Comment> reply;
    // Only a comment notice hands the detail a comment to reply to; a like just opens the record.
    if (json::getInt64(notice, "NoticeType") == 2) {
        reply = std::make_shared<Comment>();
        reply->fill(notice);
    }
    if (type == 2) {
        auto detail = std::make_shared<BabyHomeViewController>();
        if (reply) detail->setReplyComment(reply);
        detail->setType(1);
        detail->param()["shareid"] = shareid;
        const json::Value* babyid = json::member(param(), "babyid");
        // Passed as text, "0" when the list has no `babyid`.
        detail->param()["babyid"] = std::to_string(babyid ? json::getInt64(*babyid) : 0);
        nav->pushViewController(detail, true);
        return;
    }
    auto detail = std::make_shared<TimeLineViewController>();
    if (reply) detail->setReplyComment(reply);
    detail->setType(1);
    detail->setShareid(shareid);
    // The family timeline below the list is refreshed after a comment from the detail.
    const auto& stack = nav->viewControllers();
    // Searched from the top of the stack down, so the nearest timeline is taken; with none the
    // detail gets no list.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (auto timeline = std::dynamic_pointer_cast<TimeLineViewController>(*it)) {
            detail->setListVc(timeline);
            break;
        }
    }
    nav->pushViewController(detail, true);
}

void TimeLineNoticeViewController::clearDidTap() {
    // Built now and copied into the action, so sending the request does not depend on the screen
    // still being there.
    json::Value parameters{{"type", type}};
    if (type == 2) {
        if (const json::Value* babyid = json::member(param(), "babyid")) parameters["babyid"] = *babyid;
    }
    auto sheet = ui::AlertController::make(std::nullopt, std::nullopt, ui::AlertStyle::ActionSheet);
    sheet->addAction({"清空所有消息", ui::AlertActionStyle::Destructive,
                      [weak = fnd::weakFrom(this), parameters](const ui::AlertAction&) {
                          API::Center::Notice::clearNotice(parameters)
                              ->withHUD(std::nullopt)
                              ->perform(
                                  [weak](const ApiResult&) {
                                      auto self = weak.lock();
                                      if (!self) return;
                                      if (auto clear = self->clearButton()) clear->setEnabled(false);
                                      // The order matters: the data source rebuilds its rows from
                                      // the emptied model, and only then may the table read them.
                                      // Reloading first would bring the old rows back.
                                      if (auto paged = self->pageModel()) paged->items().clear();
                                      if (auto ds = self->dataSource())
                                          ds->tableViewWithDidLoadModel(*self->tableView());
                                      self->tableView()->reloadData();
                                      self->placeholderStates()->transitionToState(
                                          ui::PlaceholderState::Empty);
                                  },
                                  [weak](const APIError& failure) {
                                      if (!weak.lock()) return;
                                      avatar::showFailure(failure);
                                  });
                      }});
    sheet->addAction({"取消", ui::AlertActionStyle::Cancel, nullptr});
    present(sheet, true);
}

void registerTimeLineNoticeNib() {
    ui::Nib::registerNib(
        "TimeLineNoticeCell", [](ui::NibBuilder& nib) -> std::vector<std::shared_ptr<ui::View>> {
            const double width = screenWidth();
            auto cell = ui::make<TimeLineNoticeCell>();
            cell->setFrame({0, 0, width, 84});
            cell->setBackgroundColor(ui::Color::white());
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
            auto avatar = ui::make<ui::ImageView>(ui::Rect{15, 12, 40, 40});
            avatar->setBackgroundColor(ui::Color::fromHex(colorD9D9D9));
            // Half of the 40 pt side, which makes the avatar a circle.
            avatar->layer().cornerRadius = 20;
            avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
            auto button = ui::make<ui::Button>(ui::Rect{15, 12, 40, 40});
            auto name = ui::make<ui::Label>(ui::Rect{kTextLeft, 12, width - kTextLeft - kSideWidth - 15, 18});
            name->setFont(gfx::Font::systemFont(14));
            name->setTextColor(ui::Color::fromHex(color1C779A));
            auto comment =
                ui::make<ui::Label>(ui::Rect{kTextLeft, 34, width - kTextLeft - kSideWidth - 15, 18});
            comment->setFont(gfx::Font::systemFont(14));
            comment->setTextColor(ui::Color::fromHex(color333333));
            comment->setNumberOfLines(0);
            auto time = ui::make<ui::Label>(ui::Rect{kTextLeft, 58, width - kTextLeft - kSideWidth - 15, 16});
            time->setFont(gfx::Font::systemFont(12));
            time->setTextColor(ui::Color::fromHex(colorC6C6C6));
            auto picture =
                ui::make<ui::ImageView>(ui::Rect{width - kSideWidth - 10, 12, kSideWidth, kSideWidth});
            picture->setContentMode(ui::ContentMode::ScaleAspectFill);
            picture->setClipsToBounds(true);
            picture->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
            // Same place as the picture; `setInfo` shows one of the two.
            auto share = ui::make<ui::Label>(ui::Rect{width - kSideWidth - 10, 12, kSideWidth, kSideWidth});
            share->setNumberOfLines(3);
            share->setFont(gfx::Font::systemFont(12));
            share->setTextColor(ui::Color::fromHex(color808080));
            share->setBackgroundColor(ui::Color::fromHex(colorF1F1F1));
            // Added from back to front, so the button lies over the avatar and takes its taps.
            for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
                     avatar, button, name, comment, time, picture, share})
                cell->contentView()->addSubview(view);
            nib.connect(*cell, "avaterBtn", button);
            nib.connect(*cell, "picImageView", picture);
            nib.connect(*cell, "nameLabel", name);
            nib.connect(*cell, "timeLabel", time);
            nib.connect(*cell, "commentLabel", comment);
            nib.connect(*cell, "shareLabel", share);
            nib.connect(*cell, "avaterImageView", avatar);
            button->setContentMode(ui::ContentMode::Redraw);
            button->addTarget(cell.get(), &TimeLineNoticeCell::avaterDidTap, ui::ControlEvent::TouchUpInside);
            return {cell};
        });
    // The name matches the `cellClass` value that `noticeRow` writes into each row.
    registerCellClass<TimeLineNoticeCell>("TimeLineNoticeCell");
}

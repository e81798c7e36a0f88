/*
 * Builds and lays out the body of a timeline record and answers the taps on it. Taking a feed
 * fills the avatar, name, photos, place and time line, and decides last whether the text folds;
 * the layout then includes only the parts that exist. Names and links carry the data that taps
 * need: a photo's node name is its index in the record's pictures, and the name's link holds the
 * member id. The host has to set the like delegate before the feed, because the time line picks it
 * up while the feed is being taken in.
 */
#include "ViewControllers/TimeLine/TimeLineContentNode.h"

#include <algorithm>
#include <cmath>

#include "PhotoBrowser/PhotoGroupItem.h"
#include "PhotoBrowser/PhotoGroupView.h"
#include "Picker/ImageManager.h"
#include "Reusable/AppSession.h"
#include "Reusable/Base/ToolUntil.h"
#include "Reusable/Constants.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "Reusable/Tags.h"
#include "ViewControllers/RecordRows/MemberPage.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "ViewControllers/RecordRows/RecordRowNodes.h"
#include "ViewControllers/TimeLine/TimeLinePhotoGrid.h"
#include "ViewControllers/TimeLine/TimeLineTextBuilders.h"
#include "ViewControllers/TimeLine/TimeLineViewController.h"
#include "graphics/TextMeasurer.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/Layout.h"
#include "photos/PhotoLibrary.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

using namespace nodes;

namespace {

// Also true for an empty string, where the search finds nothing either.
bool blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Only a lowercase scheme at the very start counts; an empty or relative address is refused, and
// callers then leave the image as it is.
bool isWebAddress(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

// A picture of a record not uploaded yet is drawn from the photo library, 150 points wide:
// every image the library delivers (a quick one first, then the final one) becomes the tile's
// default image. A photo gone from the library leaves the placeholder.
void showLibraryPhoto(const std::shared_ptr<NetworkImageNode>& photo, const std::string& localIdentifier) {
    auto library = media::PhotoLibrary::shared();
    if (!library) return;
    auto asset = library->fetchAssetsWithLocalIdentifiers({localIdentifier}).firstObject();
    if (!asset) return;
    // The library may deliver after the row has gone, so the tile is held weakly.
    std::weak_ptr<NetworkImageNode> tile = photo;
    (void)ImageManager::share().getPhotoWithAssetFit(
        PickerAsset(asset), 150, [tile](gfx::ImagePtr image, const media::ImageInfo&, bool) {
            auto shown = tile.lock();
            // An empty delivery is skipped and does not wipe out a picture that came earlier.
            if (shown && image) shown->setDefaultImage(std::move(image));
        });
}

}  // namespace

void TimeLineContentNode::setUp() {
    DisplayNode::setUp();
    setName("content");
    avaterImageViwe_ = NetworkImageNode::make();
    avaterImageViwe_->setName("avatar");
    avaterImageViwe_->style().width = Dimension::points(kAvatarSide);
    avaterImageViwe_->style().height = Dimension::points(kAvatarSide);
    // Half of kAvatarSide, which makes the square avatar a circle.
    avaterImageViwe_->setCornerRadius(20);
    avaterImageViwe_->setContentMode(ui::ContentMode::ScaleAspectFill);
    avaterImageViwe_->setClipsToBounds(true);
    avaterImageViwe_->addTarget(this, &TimeLineContentNode::avaterDidTap, ui::ControlEvent::TouchUpInside);

    titleLabel_ = TextNode::make();
    titleLabel_->setName("name");
    // Together with the delegate and user interaction, this is what brings a tap on the name to
    // tappedLink.
    titleLabel_->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
    titleLabel_->setUserInteractionEnabled(true);
    titleLabel_->setDelegate(fnd::weakFrom(this));
    titleLabel_->style().alignSelf = AlignSelf::Stretch;
    titleLabel_->style().height = Dimension::points(21);

    descLabel_ = TextNode::make();
    descLabel_->setName("desc");
    descLabel_->setTruncationMode(gfx::LineBreakMode::TruncatingTail);
    // Lets the text give way to the column's width and wrap.
    descLabel_->style().flexShrink = 1;

    timeLine_ = ui::make<TimeLineNode>();
    line_ = ui::make<DisplayNode>();
    line_->setBackgroundColor(gfx::Color::clear());
    line_->style().width = Dimension::points(screenWidth());
    // One device pixel: a third of a point on a screen of scale 3. The line is clear, so it only
    // takes up room at the end of the column.
    line_->style().height = Dimension::points(1.0 / ui::Screen::main().scale);
    setAutomaticallyManagesSubnodes(true);
}

// Does nothing without a feed or a record. The time line, and after it the fold, come last.
void TimeLineContentNode::setInfo() {
    if (!feed_) return;
    auto record = feed_->share();
    if (!record) return;
    const std::string avatar = record->userAvatar();
    if (isWebAddress(avatar)) avaterImageViwe_->setURL(avatar);

    gfx::TextAttributes nameAttributes;
    nameAttributes.font = gfx::Font::systemFont(15);
    nameAttributes.foregroundColor = gfx::Color::fromHex(timeline::kLinkColourHex);
    gfx::AttributedString name(record->userNick(), nameAttributes);
    // The link covers the whole name, and its value is the id behind "User_", for example
    // "User_42", which tappedLink takes apart again.
    name.addCustomAttribute({0, name.length()}, gfx::kLinkAttributeName,
                            "User_" + std::to_string(record->userId()));
    titleLabel_->setAttributedText(std::move(name));

    const std::size_t n = record->pics().size();
    for (std::size_t i = 0; i < n; ++i) {
        auto pic = record->picAt(i);
        if (!pic) continue;
        auto photo = NetworkImageNode::make();
        // The name is the index in the record's pictures and not in photos_, because missing
        // pictures are skipped. With three pictures and the second missing, photos_ holds two
        // tiles named "0" and "2", and didTapImage still finds the right picture for each.
        photo->setName(std::to_string(i));
        photo->setContentMode(ui::ContentMode::ScaleAspectFill);
        photo->setClipsToBounds(true);
        const auto size = timeline::photoSize(n, pic->size300Height(), screenWidth());
        photo->style().width = Dimension::points(size.width);
        photo->style().height = Dimension::points(size.height);
        // A picture without a library identifier comes from the network, at the larger size when
        // it is the only one; one with an identifier is drawn from the photo library.
        if (blank(pic->assetsId())) {
            const std::string address = n == 1 ? pic->size300() : pic->size150();
            if (isWebAddress(address)) photo->setURL(address);
        } else {
            showLibraryPhoto(photo, pic->assetsId());
        }
        photo->addTarget(this, &TimeLineContentNode::didTapImage, ui::ControlEvent::TouchUpInside);
        photos_.push_back(std::move(photo));
    }

    // A blank place gets no label, and the layout adds the place only when there is one.
    if (!blank(record->addr())) {
        locationText_ = TextNode::make();
        locationText_->setName("place");
        gfx::TextAttributes place;
        place.font = gfx::Font::systemFont(14);
        place.foregroundColor = gfx::Color::lightGray();
        locationText_->setAttributedText(gfx::AttributedString(record->addr(), place));
    }
    proccessTime(record->time());

    // The fold is decided last (see TimeLineCellNode::setInfo).
    std::vector<std::string> tagNames;
    for (std::size_t i = 0; i < record->tags().size(); ++i) {
        if (auto tag = record->tagAt(i)) tagNames.push_back(tag->tagName());
    }
    auto desc = timeline::descriptionText(record->title(), tagNames);
    // Has to come before the fold is decided, so that the lines counted are those of the text as
    // it is shown.
    ToolUntil::emojiAttributedText(desc, gfx::Font::systemFont(15));
    canExp_ = foldsAtTextInset(desc);
    // Replaces the limit that foldsAtTextInset left on the label; 0 means no limit, so a text that
    // does not fold shows in full.
    descLabel_->setMaximumNumberOfLines(canExp_ ? kCollapsedLines : 0);
    setNeedsLayout();
}

// The layout asks for the link only when the text folds, so rows with short texts never build it.
const std::shared_ptr<TextNode>& TimeLineContentNode::allBtn() {
    if (!allBtn_) {
        allBtn_ = TextNode::make();
        allBtn_->setName("all");
        allBtn_->setAttributedText(timeline::allButtonText("全文"));
        allBtn_->setLinkAttributeNames({std::string(gfx::kLinkAttributeName)});
        allBtn_->setUserInteractionEnabled(true);
        allBtn_->setDelegate(fnd::weakFrom(this));
    }
    return allBtn_;
}

bool TimeLineContentNode::foldsAtTextInset(gfx::AttributedString desc) {
    // The fold is decided at the screen's width less kTextInset, a little narrower than the
    // column the row lays the text out in. The text is measured once, in the column, as its
    // layout will want it (the collapsed limit set, which still counts every line). A narrower
    // width never breaks into fewer lines, and no column line takes more than three there: what
    // no longer fits moves on, and it overflows again only behind a piece nearly as wide as the
    // column, which a line holds once. Wrapping takes the fewest lines a text can have, so up to
    // a third of kCollapsedLines column lines never fold; only more are measured again.
    const double foldWidth = screenWidth() - kTextInset;
    descLabel_->setMaximumNumberOfLines(kCollapsedLines);
    descLabel_->setAttributedText(std::move(desc));
    // On a screen 375 points wide the column is 375 - 72 = 303 points and the fold width 375 - 78
    // = 297.
    const gfx::TextMetrics column = descLabel_->metricsForWidth(screenWidth() - kColumnInset);
    // With six collapsed lines, seven or more lines in the column fold at once.
    if (column.totalLineCount > kCollapsedLines) return true;
    // One or two lines never fold (2 * 3 = 6), while three to six (3 * 3 = 9 and up) go on to the
    // second measurement at the narrower width.
    if (column.totalLineCount * 3 <= kCollapsedLines) return false;
    return gfx::TextMeasurer::shared()
               .measure(descLabel_->attributedText(), gfx::Font::systemFont(15), {.width = foldWidth})
               .totalLineCount > kCollapsedLines;
}

// Shows the time, in a form that depends on whether the record is the signed-in member's own.
// Without a user or a user id in the session, no record counts as own.
void TimeLineContentNode::proccessTime(const std::string& time) {
    bool own = false;
    if (feed_) {
        if (auto record = feed_->share()) {
            const auto user = AppSession::sharedInstance().user();
            own = user && user->userId && *user->userId == record->userId();
        }
    }
    if (own) {
        // Taps on this label go to the host's delegate and not to this node, whose tappedLink
        // knows only "ALL" and the "User_" links. The delegate is read here once, so it must be
        // set before the feed.
        if (auto d = likeDelegate_.lock()) timeLine_->timeLabel()->setDelegate(d);
    }
    timeLine_->timeLabel()->setAttributedText(timeline::timeLineText(time, own));
}

void TimeLineContentNode::toUserPage(std::int64_t memberId) {
    recordrows::openMemberPage(viewController(), memberId);
}

void TimeLineContentNode::avaterDidTap() {
    if (!feed_ || !feed_->share()) return;
    toUserPage(feed_->share()->userId());
}

// Opens the photo viewer on all of the record's photos, starting from the tapped one. Outside a
// TimeLineViewController nothing happens.
void TimeLineContentNode::didTapImage(ControlNode& sender) {
    auto screen = std::dynamic_pointer_cast<TimeLineViewController>(viewController());
    if (screen) {
        // The keyboard goes first, and on a screen of type 0 the input bar too, so that neither
        // stays up when the viewer opens.
        screen->dismissKeyboard(true);
        if (screen->type() == 0) screen->setTextInputbarHidden(true, true);
    }
    auto record = feed_ ? feed_->share() : nullptr;
    if (!screen) return;
    const std::size_t count = record ? record->pics().size() : 0;
    std::vector<PhotoGroupItemPtr> items;
    for (const auto& node : photos_) {
        auto item = std::make_shared<PhotoGroupItem>();
        item->thumbImageSize = count == 1 ? ui::Size{300, 300} : ui::Size{150, 150};
        item->thumbView = node->view();
        // Library photos arrive as the default image, so that one stands in when no network image
        // has been loaded.
        item->thumbImg = node->image() ? node->image() : node->defaultImage();
        // Turns the node name back into the picture's index. A negative result would become a huge
        // number in the cast below, so it is raised to 0.
        const auto at = std::max<std::int64_t>(0, recordrows::idAfterPrefix(node->name(), ""));
        if (auto pic = record ? record->picAt(static_cast<std::size_t>(at)) : nullptr) {
            // The large version comes from the network when it has an address, and otherwise from
            // the photo library by its identifier.
            if (!blank(pic->size800())) {
                item->largeImageURL = pic->size800();
            } else {
                item->assetId = pic->assetsId();
            }
        }
        // Added even when no picture was found, so the items keep the order and number of the
        // tiles.
        items.push_back(std::move(item));
    }
    auto browser = PhotoGroupView::initWithGroupItems(items);
    auto nav = screen->navigationController();
    if (!browser || !nav) return;
    browser->presentFromImageView(sender.view(), nav->view(), true, nullptr);
}

LayoutElementPtr TimeLineContentNode::proccessPhoto() {
    // Null rather than an empty stack, which would still take up the column's 11-point spacing.
    if (photos_.empty()) return nullptr;
    std::vector<LayoutElementPtr> rows;
    for (const auto& row : timeline::photoRows(photos_.size())) {
        std::vector<LayoutElementPtr> cells;
        for (auto i : row) cells.push_back(photos_[i]);
        rows.push_back(StackLayoutSpec::horizontal(std::move(cells), 2));
    }
    return StackLayoutSpec::vertical(std::move(rows), 2);
}

// Puts the avatar beside a column of name, text, fold link, photos, place, time line and closing
// line, leaving out the fold link, photos and place when there are none.
LayoutElementPtr TimeLineContentNode::layoutSpecThatFits(const SizeRange& range) {
    std::vector<LayoutElementPtr> column{titleLabel_, descLabel_};
    if (canExp_) column.push_back(allBtn());
    if (auto grid = proccessPhoto()) column.push_back(grid);
    if (locationText_) column.push_back(locationText_);
    column.push_back(timeLine_);
    column.push_back(line_);
    auto stack = StackLayoutSpec::make(StackDirection::Vertical, 11, JustifyContent::Center,
                                       AlignItems::Start, std::move(column));
    stack->style().flexShrink = 1;
    stack->style().flexGrow = 1;
    // The column starts at the width beside the avatar: measured unbounded first and then shrunk,
    // each of its texts would be laid out twice, once on one long line and once wrapped.
    if (std::isfinite(range.max.width))
        stack->style().flexBasis =
            Dimension::points(std::max(0.0, range.max.width - kAvatarSide - kAvatarSpacing));
    auto row = StackLayoutSpec::horizontal({avaterImageViwe_, stack}, kAvatarSpacing);
    row->style().flexShrink = 1;
    return row;
}

void TimeLineContentNode::tappedLink(TextNode& /*node*/, const nlohmann::json& value,
                                     const std::string& /*attributeName*/, Point /*point*/,
                                     gfx::Range /*range*/) {
    // Reading a JSON value of another type as a string would throw.
    if (!value.is_string()) return;
    const auto text = value.get<std::string>();
    // The fold link changes this node's own text; "User_" links open the member's page, and any
    // other text is ignored.
    if (text == "ALL") {
        recordrows::toggleFold(*descLabel_, *allBtn(), timeline::allButtonText);
        return;
    }
    if (text.rfind("User_", 0) == 0) toUserPage(recordrows::idAfterPrefix(text, "User_"));
}

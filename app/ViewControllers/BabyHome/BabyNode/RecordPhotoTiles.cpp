/*
 * Turns a record's pictures into tappable tiles and later uses those tiles as the starting points
 * of a photo browser. build fills the photos vector in picture order, and the rest leans on that
 * order: a tile's name is its index, tileAt looks elements up by it, and openBrowser reads the
 * tapped node's name back as a number. With ten or more pictures element 8 is a composite layout
 * instead of a node, so the browser reaches tiles through tileAt.
 */
#include "ViewControllers/BabyHome/BabyNode/RecordPhotoTiles.h"

#include "PhotoBrowser/PhotoGroupItem.h"
#include "PhotoBrowser/PhotoGroupView.h"
#include "Picker/ImageManager.h"
#include "Reusable/Constants.h"
#include "Reusable/Pics.h"
#include "ViewControllers/BabyHome/BabyNode/BabyNodeSupport.h"
#include "ViewControllers/RecordRows/RecordActions.h"
#include "nodes/CompositeLayouts.h"
#include "nodes/TextNode.h"
#include "photos/PhotoLibrary.h"
#include "ui/NavigationController.h"

using namespace nodes;

namespace recordtiles {
namespace {

// Gives null for a blank identifier, an unavailable library, an identifier that finds nothing, or
// an asset that is not an image, so callers need only one check.
media::AssetPtr libraryPhoto(const std::string& localIdentifier) {
    if (babynode::blank(localIdentifier)) return nullptr;
    auto library = media::PhotoLibrary::shared();
    if (!library) return nullptr;
    auto asset = library->fetchAssetsWithLocalIdentifiers({localIdentifier}).firstObject();
    if (!asset || asset->mediaType != media::MediaType::Image) return nullptr;
    return asset;
}

// A failed blur falls back to the unchanged image, so the tile still has something to show.
gfx::ImagePtr darkBlur(const gfx::ImagePtr& image) {
    if (!image) return image;
    auto blurred = image->darkBlurred();
    return blurred.ok() ? blurred.value() : image;
}

enum class Loader { Fit, Plain };

// Each delivered image becomes the tile's default image; the request keeps the tile alive.
void loadLocal(const std::shared_ptr<NetworkImageNode>& tile, const media::AssetPtr& asset, double width,
               Loader loader, bool blurBigOnes) {
    auto deliver = [tile, blurBigOnes](gfx::ImagePtr image, const media::ImageInfo&, bool) {
        if (!image) return;
        if (blurBigOnes) {
            // Small images are dropped, not blurred: one 100 wide is ignored and one 101 wide goes
            // on to the blur.
            if (image->size().width <= 100) return;
            image = darkBlur(image);
        }
        tile->setDefaultImage(std::move(image));
    };
    if (loader == Loader::Fit) {
        (void)ImageManager::share().getPhotoWithAssetFit(PickerAsset(asset), width, deliver);
    } else {
        (void)ImageManager::share().getPhotoWithAsset(PickerAsset(asset), width, deliver);
    }
}

std::shared_ptr<NetworkImageNode> makeTile(std::size_t index, Size size, const TapAction& tap,
                                           const std::weak_ptr<DisplayNode>& holder) {
    auto tile = NetworkImageNode::make();
    // openBrowser parses this name back into the picture's index, so it must stay a plain decimal
    // number.
    tile->setName(std::to_string(index));
    tile->setContentMode(ui::ContentMode::ScaleAspectFill);
    tile->setClipsToBounds(true);
    tile->setPlaceholderColor(kDefaultPlaceholderColor);
    tile->style().setPreferredSize(size);
    // The target is held weakly, so a tile does not keep alive the holder it is added to.
    tile->addTarget(std::weak_ptr<void>(holder), tap, ui::ControlEvent::TouchUpInside);
    return tile;
}

void setAddress(NetworkImageNode& tile, const std::string& address) {
    if (babynode::isWebAddress(address)) tile.setURL(address);
}

}  // namespace

void build(const Share& record, DisplayNode& holder, std::vector<LayoutElementPtr>& photos,
           const Options& options, const TapAction& tap) {
    const std::size_t count = record.pics().size();
    // Tiles stop at nine, while count keeps the full number for the overflow text: 12 pictures
    // give n = 9.
    const std::size_t n = std::min<std::size_t>(count, 9);
    if (n == 0) return;
    std::weak_ptr<DisplayNode> weakHolder = fnd::weakFrom(&holder);
    if (n == 1) {
        auto pic = record.picAt(0);
        if (!pic) return;
        auto tile = makeTile(0, {150, babynode::singlePhotoHeight(pic->size300Height())}, tap, weakHolder);
        if (auto asset = libraryPhoto(pic->assetsId())) {
            loadLocal(tile, asset, options.detail ? 300 : options.localWidth,
                      options.detail ? Loader::Plain : Loader::Fit, false);
        } else if (babynode::blank(pic->assetsId())) {
            setAddress(*tile, pic->size300());
        }
        holder.addSubnode(tile);
        photos.push_back(tile);
        return;
    }
    const double side = babynode::gridSide(screenWidth());
    std::vector<std::shared_ptr<NetworkImageNode>> tiles;
    for (std::size_t i = 0; i < n; ++i) {
        auto pic = record.picAt(i);
        // A missing picture still gets a tile in the grid. Skipping it would shift the later
        // indexes, and tiles[8] below needs all nine entries.
        auto tile = makeTile(i, {side, side}, tap, weakHolder);
        if (pic) {
            const bool local = !babynode::blank(pic->assetsId());
            if (!local || !options.detail) setAddress(*tile, pic->size150());
            if (auto asset = local ? libraryPhoto(pic->assetsId()) : nullptr)
                loadLocal(tile, asset, options.detail ? 300 : options.localWidth, Loader::Fit, false);
        }
        holder.addSubnode(tile);
        photos.push_back(tile);
        tiles.push_back(std::move(tile));
    }
    if (count <= 9) return;
    auto ninth = tiles[8];
    auto pic = record.picAt(8);
    auto marker = TextNode::make();
    marker->setName("overflowMarker");
    std::string more = "+";  // appended, not added to the literal: GCC 12 warns falsely of overlap
    // The ninth picture counts as covered, so 12 pictures read "+4": eight clear tiles and four
    // behind the marker.
    more += std::to_string(count - 8);
    marker->setAttributedText(babynode::styledText(more, 18, "ffffff", gfx::TextAlignment::Center));
    marker->style().setPreferredSize({side, 20});
    // Centres the 20-point text vertically: a side of 100 puts it at y 40, ending at 60.
    marker->style().layoutPosition = {0, (side - 20) * 0.5};
    auto area = ui::make<ControlNode>();
    // This control covers the whole ninth tile and is added after the marker. It takes the name
    // "8" because it, not the image tile, is then the tapped node whose name openBrowser reads.
    area->setName("8");
    area->addTarget(std::weak_ptr<void>(weakHolder), tap, ui::ControlEvent::TouchUpInside);
    area->style().setPreferredSize({side, side});
    area->style().layoutPosition = {0, 0};
    holder.addSubnode(marker);
    holder.addSubnode(area);
    // The loop has already set this tile up like the others; this second pass asks for the larger
    // server copy, or loads the library picture through the plain loader.
    if (pic && babynode::blank(pic->assetsId())) {
        setAddress(*ninth, pic->size300());
    } else if (auto asset = pic ? libraryPhoto(pic->assetsId()) : nullptr) {
        loadLocal(ninth, asset, options.detail ? 300 : options.localWidth, Loader::Plain, !options.detail);
    }
    ninth->setBackgroundColor(gfx::Color::darkGray());
    ninth->setPlaceholderColor(gfx::Color::darkGray());
    ninth->setImageModificationBlock(darkBlur);
    // Only the layout element is replaced; the tile itself remains a subnode of the holder. It is
    // the background here, which is where tileAt looks for it.
    photos[8] = BackgroundLayoutSpec::make(AbsoluteLayoutSpec::make({area, marker}), ninth);
}

// A plain tile is found through asNode(), the overflow composite through its background child. An
// index past the end, or an element of another kind, gives null.
std::shared_ptr<NetworkImageNode> tileAt(const std::vector<LayoutElementPtr>& photos, std::size_t index) {
    if (index >= photos.size()) return nullptr;
    const auto& element = photos[index];
    if (auto* node = element->asNode()) {
        return std::dynamic_pointer_cast<NetworkImageNode>(node->shared_from_this());
    }
    if (auto composite = std::dynamic_pointer_cast<BackgroundLayoutSpec>(element)) {
        // The composite lists its background first.
        if (!composite->children().empty())
            return std::dynamic_pointer_cast<NetworkImageNode>(composite->children().front());
    }
    return nullptr;
}

void openBrowser(const Share& record, const std::vector<LayoutElementPtr>& photos, ControlNode& tapped,
                 const std::shared_ptr<ui::ViewController>& page, const Options& options) {
    const std::size_t count = record.pics().size();
    std::vector<PhotoGroupItemPtr> items;
    for (std::size_t i = 0; i < count; ++i) {
        auto pic = record.picAt(i);
        auto item = std::make_shared<PhotoGroupItem>();
        item->thumbImageSize = count == 1 ? ui::Size{300, 300} : ui::Size{150, 150};
        // The first eight pictures start from their own tiles. With ten or more, every picture
        // from index 8 on shares the ninth tile's view and gets no thumbImg, as that tile stands
        // for all of them. For 12 pictures that means items 8 to 11.
        if (i <= 7 || (i == 8 && count == 9 && options.detail)) {
            if (auto tile = tileAt(photos, i)) {
                item->thumbView = tile->view();
                item->thumbImg = tile->image() ? tile->image() : tile->defaultImage();
            }
        } else if (count >= 10) {
            if (auto tile = tileAt(photos, 8)) item->thumbView = tile->view();
        }
        if (pic) {
            if (babynode::blank(pic->size800())) {
                item->assetId = pic->assetsId();
            } else {
                item->largeImageURL = pic->size800();
            }
        }
        items.push_back(std::move(item));
    }
    auto browser = PhotoGroupView::initWithGroupItems(items);
    if (!browser || !page) return;
    const auto k = recordrows::idAfterPrefix(tapped.name(), "");
    // The view alone cannot identify a picture here: several items may share the ninth tile's
    // view, and the tapped node may be the covering control, whose view belongs to no item. The
    // index is therefore handed over explicitly.
    if (k >= 8) browser->fromItemIndex = k;
    auto nav = page->navigationController();
    if (!nav) return;
    browser->presentFromImageView(tapped.view(), nav->view(), true, nullptr);
}

}  // namespace recordtiles

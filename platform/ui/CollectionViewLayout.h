// Where a collection view's items and supplementary views go. A layout is
// prepared once per invalidation, then answers the content size and the
// attributes of the elements in a rectangle or of one item. The flow layout
// puts items in lines (rows when scrolling vertically, columns when
// horizontally): each line of several items is justified to the section's
// width, a line of one item is centred; the left-aligned flow layout packs
// every line from the leading edge at the minimum spacing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/View.h"

namespace ui {

class CollectionView;

inline constexpr const char* kCollectionElementKindSectionHeader = "header";
inline constexpr const char* kCollectionElementKindSectionFooter = "footer";

enum class CollectionElementCategory { Cell, SupplementaryView };

struct CollectionViewLayoutAttributes {
    CollectionElementCategory category = CollectionElementCategory::Cell;
    std::string elementKind;  // supplementary views only
    IndexPath indexPath;
    Rect frame;
    AffineTransform transform;
    double alpha = 1;
    std::int64_t zIndex = 0;
    bool hidden = false;
};

class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;
    // Computes what the other questions answer; runs after each invalidation.
    virtual void prepare() {}
    virtual Size collectionViewContentSize() const = 0;
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const Rect& rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(
        const IndexPath& indexPath) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& /*kind*/, const IndexPath& /*indexPath*/) const {
        return std::nullopt;
    }
    // Asked when the collection view's size changed; default: yes.
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const;
    // Where a drag released with `velocity` comes to rest.
    virtual Point targetContentOffset(Point proposed, Point /*velocity*/) const { return proposed; }

    void invalidateLayout();
    bool isValid() const { return valid_; }
    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

private:
    friend class CollectionView;
    std::weak_ptr<CollectionView> collectionView_;
    bool valid_ = false;
};

enum class ScrollDirection { Vertical, Horizontal };

class FlowLayout : public CollectionViewLayout {
public:
    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize;
    Size footerReferenceSize;
    ScrollDirection scrollDirection = ScrollDirection::Vertical;

    void prepare() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(
        const IndexPath& indexPath) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, const IndexPath& indexPath) const override;

protected:
    // Places the items of one line along the line, given their lengths along it: appends
    // each item's leading position to `positions`.
    virtual void placeLine(const std::vector<double>& lengths, double start, double available, double spacing,
                           std::vector<double>& positions) const;

private:
    struct SectionAttributes {
        std::optional<CollectionViewLayoutAttributes> header;
        std::optional<CollectionViewLayoutAttributes> footer;
        std::vector<CollectionViewLayoutAttributes> items;
    };
    std::vector<SectionAttributes> sections_;
    Size contentSize_;
    // Scratch of prepare(), kept so that preparing again allocates nothing for them.
    std::vector<Size> sizes_;
    std::vector<double> lengths_, positions_;
};

class LeftAlignedFlowLayout : public FlowLayout {
protected:
    void placeLine(const std::vector<double>& lengths, double start, double available, double spacing,
                   std::vector<double>& positions) const override;
};

}  // namespace ui

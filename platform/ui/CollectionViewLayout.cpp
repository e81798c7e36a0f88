#include "ui/CollectionViewLayout.h"

#include <algorithm>
#include <optional>

#include "ui/CollectionView.h"

namespace ui {

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const Rect& /*newBounds*/) const {
    return true;
}

void CollectionViewLayout::invalidateLayout() {
    valid_ = false;
    if (auto cv = collectionView()) cv->setNeedsLayout();
}

void FlowLayout::prepare() {
    sections_.clear();
    contentSize_ = {};
    auto cv = collectionView();
    if (!cv) return;
    auto del = cv->delegate();
    bool vertical = scrollDirection == ScrollDirection::Vertical;
    Size bounds = cv->bounds().size;
    // "along" runs inside a line, "across" in the scroll direction. The lines fill the width
    // (or height) inside the view's content inset, as the content is laid out within it.
    const EdgeInsets contentInset = cv->contentInset();
    double lineLength = std::max(0.0, vertical ? bounds.width - contentInset.left - contentInset.right
                                               : bounds.height - contentInset.top - contentInset.bottom);
    auto rectAt = [&](double along, double across, double alongLength, double acrossLength) {
        return vertical ? Rect(along, across, alongLength, acrossLength)
                        : Rect(across, along, acrossLength, alongLength);
    };
    double across = 0;
    std::int64_t sectionCount = cv->numberOfSections();
    for (std::int64_t s = 0; s < sectionCount; ++s) {
        SectionAttributes sec;
        EdgeInsets inset = (del ? del->insetForSection(*cv, s) : std::nullopt).value_or(sectionInset);
        double lineSpacing =
            (del ? del->minimumLineSpacingForSection(*cv, s) : std::nullopt).value_or(minimumLineSpacing);
        double itemSpacing = (del ? del->minimumInteritemSpacingForSection(*cv, s) : std::nullopt)
                                 .value_or(minimumInteritemSpacing);
        Size header =
            (del ? del->referenceSizeForHeader(*cv, s) : std::nullopt).value_or(headerReferenceSize);
        Size footer =
            (del ? del->referenceSizeForFooter(*cv, s) : std::nullopt).value_or(footerReferenceSize);
        // A header or footer spans the whole line at the current place across, and moves it on.
        auto supplementary = [&](const char* kind, double extent) {
            CollectionViewLayoutAttributes a;
            a.category = CollectionElementCategory::SupplementaryView;
            a.elementKind = kind;
            a.indexPath = IndexPath{s, 0};
            a.frame = rectAt(0, across, lineLength, extent);
            across += extent;
            return a;
        };
        double headerAcross = vertical ? header.height : header.width;
        if (headerAcross > 0) sec.header = supplementary(kCollectionElementKindSectionHeader, headerAcross);
        double leading = vertical ? inset.left : inset.top;
        double available = lineLength - leading - (vertical ? inset.right : inset.bottom);
        across += vertical ? inset.top : inset.left;

        std::int64_t count = cv->numberOfItems(s);
        // Prepared again on every change of the view's size (a header stretched by its list's
        // drag is one on each scroll event): the buffers serve every line.
        std::vector<Size>& sizes = sizes_;
        sizes.clear();
        sizes.reserve(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i) {
            sizes.push_back((del ? del->sizeForItem(*cv, IndexPath{s, i}) : std::nullopt).value_or(itemSize));
        }
        sec.items.reserve(sizes.size());
        auto along = [&](const Size& z) { return vertical ? z.width : z.height; };
        auto thick = [&](const Size& z) { return vertical ? z.height : z.width; };
        const CollectionViewLayoutAttributes plainItem;
        std::vector<double>& lengths = lengths_;
        std::vector<double>& positions = positions_;
        std::size_t i = 0;
        bool firstLine = true;
        // The line before: how many items it held and the gap between them (none for a lone item).
        std::size_t previousCount = 0;
        std::optional<double> previousGap;
        while (i < sizes.size()) {
            // Gather one line: as many items as fit at the minimum spacing (always at least one).
            std::size_t end = i;
            double used = 0;
            while (end < sizes.size()) {
                double next = used + (end > i ? itemSpacing : 0) + along(sizes[end]);
                if (end > i && next > available + 1e-9) break;
                used = next;
                ++end;
            }
            if (!firstLine) across += lineSpacing;
            firstLine = false;
            lengths.clear();
            double lineThickness = 0;
            for (std::size_t k = i; k < end; ++k) {
                lengths.push_back(along(sizes[k]));
                lineThickness = std::max(lineThickness, thick(sizes[k]));
            }
            positions.clear();
            if (end == sizes.size() && lengths.size() < previousCount && previousGap) {
                // A grid's last line, shorter than the one before it, keeps that line's gap from
                // the leading edge: its items stand in the columns above, with no hole left
                // where a spread or centred line would leave one.
                double x = leading;
                for (double l : lengths) {
                    positions.push_back(x);
                    x += l + *previousGap;
                }
            } else {
                placeLine(lengths, leading, available, itemSpacing, positions);
            }
            previousCount = lengths.size();
            previousGap =
                positions.size() > 1 ? std::optional(positions[1] - positions[0] - lengths[0]) : std::nullopt;
            for (std::size_t k = i; k < end; ++k) {
                // Copied from a plain item: a value-initialised element would be cleared whole
                // first, which cost more than the rest of the item.
                auto& a = sec.items.emplace_back(plainItem);
                a.indexPath = IndexPath{s, static_cast<std::int64_t>(k)};
                double t = thick(sizes[k]);
                // Items shorter than their line are centred across it.
                a.frame = rectAt(positions[k - i], across + (lineThickness - t) / 2, along(sizes[k]), t);
            }
            across += lineThickness;
            i = end;
        }
        across += vertical ? inset.bottom : inset.right;
        double footerAcross = vertical ? footer.height : footer.width;
        if (footerAcross > 0) sec.footer = supplementary(kCollectionElementKindSectionFooter, footerAcross);
        sections_.push_back(std::move(sec));
    }
    contentSize_ = vertical ? Size{lineLength, across} : Size{across, lineLength};
}

void FlowLayout::placeLine(const std::vector<double>& lengths, double start, double available, double spacing,
                           std::vector<double>& positions) const {
    double total = 0;
    for (double l : lengths) total += l;
    if (lengths.size() == 1) {
        positions.push_back(start + std::max(0.0, (available - total) / 2));
        return;
    }
    double gap = std::max(spacing, (available - total) / static_cast<double>(lengths.size() - 1));
    double x = start;
    for (double l : lengths) {
        positions.push_back(x);
        x += l + gap;
    }
}

void LeftAlignedFlowLayout::placeLine(const std::vector<double>& lengths, double start, double /*available*/,
                                      double spacing, std::vector<double>& positions) const {
    double x = start;
    for (double l : lengths) {
        positions.push_back(x);
        x += l + spacing;
    }
}

std::vector<CollectionViewLayoutAttributes> FlowLayout::layoutAttributesForElementsInRect(
    const Rect& rect) const {
    std::vector<CollectionViewLayoutAttributes> out;
    for (const auto& sec : sections_) {
        if (sec.header && sec.header->frame.intersects(rect)) out.push_back(*sec.header);
        for (const auto& a : sec.items) {
            if (a.frame.intersects(rect)) out.push_back(a);
        }
        if (sec.footer && sec.footer->frame.intersects(rect)) out.push_back(*sec.footer);
    }
    return out;
}

std::optional<CollectionViewLayoutAttributes> FlowLayout::layoutAttributesForItem(const IndexPath& ip) const {
    if (ip.section < 0 || ip.section >= static_cast<std::int64_t>(sections_.size())) return std::nullopt;
    const auto& items = sections_[static_cast<std::size_t>(ip.section)].items;
    if (ip.row < 0 || ip.row >= static_cast<std::int64_t>(items.size())) return std::nullopt;
    return items[static_cast<std::size_t>(ip.row)];
}

std::optional<CollectionViewLayoutAttributes> FlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& ip) const {
    if (ip.section < 0 || ip.section >= static_cast<std::int64_t>(sections_.size())) return std::nullopt;
    const auto& sec = sections_[static_cast<std::size_t>(ip.section)];
    if (kind == kCollectionElementKindSectionHeader) return sec.header;
    if (kind == kCollectionElementKindSectionFooter) return sec.footer;
    return std::nullopt;
}

}  // namespace ui

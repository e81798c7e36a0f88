// A scrolling grid of items in sections placed by a layout object (the flow
// layout or a custom one). The data source and delegate are abstract classes
// with defaulted optional methods, held weakly; the delegate also answers the
// flow layout's per-item sizes, insets and spacings and hears the scroll
// events. Only items inside the bounds have cells, made in layoutSubviews for
// the current offset; cells that scroll out wait for reuse per identifier.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/Result.h"
#include "ui/CollectionViewLayout.h"
#include "ui/IndexPath.h"
#include "ui/ScrollView.h"

namespace ui {

class CollectionView;

// A cell or supplementary view a collection view reuses.
class CollectionReusableView : public View {
public:
    using View::View;
    std::string className() const override { return "CollectionReusableView"; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
};

class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(Rect frame = {});
    std::string className() const override { return "CollectionViewCell"; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The base clears selection and highlight.
    void prepareForReuse() override;
    void layoutSubviews() override;
    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }
    void touchesEnded(const Touch& touch) override;

protected:
    void setUp() override;

private:
    friend class CollectionView;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
    std::weak_ptr<CollectionView> collectionView_;
};

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual std::int64_t numberOfSections(CollectionView& /*view*/) { return 1; }
    virtual std::int64_t numberOfItems(CollectionView& view, std::int64_t section) = 0;
    // Usually a dequeued cell; none is a fault (an empty cell shows, logged).
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& view,
                                                            const IndexPath& indexPath) = 0;
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElement(
        CollectionView& /*view*/, const std::string& /*kind*/, const IndexPath& /*indexPath*/) {
        return nullptr;
    }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldSelectItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) { return true; }
    virtual void didSelectItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) {}
    virtual void didDeselectItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) {}
    virtual void willDisplayCell(CollectionView& /*view*/, CollectionViewCell& /*cell*/,
                                 const IndexPath& /*ip*/) {}
    virtual void didEndDisplayingCell(CollectionView& /*view*/, CollectionViewCell& /*cell*/,
                                      const IndexPath& /*ip*/) {}
    // Flow layout questions; none: the layout's own value.
    virtual std::optional<Size> sizeForItem(CollectionView& /*view*/, const IndexPath& /*indexPath*/) {
        return {};
    }
    virtual std::optional<EdgeInsets> insetForSection(CollectionView& /*view*/, std::int64_t /*section*/) {
        return {};
    }
    virtual std::optional<double> minimumLineSpacingForSection(CollectionView& /*view*/,
                                                               std::int64_t /*section*/) {
        return {};
    }
    virtual std::optional<double> minimumInteritemSpacingForSection(CollectionView& /*view*/,
                                                                    std::int64_t /*s*/) {
        return {};
    }
    virtual std::optional<Size> referenceSizeForHeader(CollectionView& /*view*/, std::int64_t /*section*/) {
        return {};
    }
    virtual std::optional<Size> referenceSizeForFooter(CollectionView& /*view*/, std::int64_t /*section*/) {
        return {};
    }
};

enum class CollectionViewScrollPosition {
    None,
    Top,
    CenteredVertically,
    Bottom,
    Left,
    CenteredHorizontally,
    Right
};

class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;

    CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;
    std::string className() const override { return "CollectionView"; }

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }

    void registerClass(const std::string& reuseIdentifier, CellFactory factory);
    template <typename T>
    void registerClass(const std::string& reuseIdentifier) {
        registerClass(reuseIdentifier, [] { return ui::make<T>(); });
    }
    // The nib's first top-level view must be a CollectionViewCell.
    void registerNib(const std::string& reuseIdentifier, std::string nibName);
    void registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                   SupplementaryFactory factory);
    // Never none: an unregistered identifier gives a plain cell (logged as a fault).
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                            const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(
        const std::string& kind, const std::string& reuseIdentifier, const IndexPath& indexPath);

    // Asks the data source again; shown cells return to the pool, the selection clears.
    void reloadData(std::function<void()> completion = nullptr);
    void reloadItems(const std::vector<IndexPath>& items);
    void reloadSections(const std::vector<std::int64_t>& sections);
    // Checked like a table's: each section's new count must be the old one plus inserted minus deleted.
    [[nodiscard]] fnd::Status insertItems(const std::vector<IndexPath>& items);
    [[nodiscard]] fnd::Status deleteItems(const std::vector<IndexPath>& items);
    std::int64_t numberOfSections();
    std::int64_t numberOfItems(std::int64_t section);

    // --- what is shown (laid out first) ------------------------------------------
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& indexPath);
    std::vector<std::shared_ptr<CollectionReusableView>> visibleSupplementaryViews(const std::string& kind);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath);
    // False for an item outside the collection.
    bool scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool v) { allowsSelection_ = v; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool v) { allowsMultipleSelection_ = v; }
    void selectItem(const std::optional<IndexPath>& indexPath, bool animated,
                    CollectionViewScrollPosition position);
    void deselectItem(const IndexPath& indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }

    void layoutSubviews() override;
    std::size_t reusableCellCount() const;

protected:
    void setUp() override;

private:
    friend class CollectionViewCell;
    void ensureLoaded();
    void loadCounts();
    void prepareLayoutIfNeeded();
    void endDisplaying(const std::shared_ptr<CollectionViewCell>& cell, const IndexPath& ip);
    void recycleAll();
    void cellTapped(CollectionViewCell& cell);
    bool contains(const IndexPath& ip) const;
    fnd::Status applyCountChange(const std::vector<IndexPath>& inserted,
                                 const std::vector<IndexPath>& deleted);

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, SupplementaryFactory> supplementaryFactories_;  // key: kind + "/" + id
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> supplementaryPool_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<CollectionReusableView>>
        visibleSupplementary_;
    std::vector<std::int64_t> counts_;
    bool loaded_ = false;
    bool layingOut_ = false;
    Size preparedSize_;
    EdgeInsets preparedInset_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::set<IndexPath> selected_;
};

}  // namespace ui

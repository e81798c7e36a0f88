// The tag chooser "添加标签": the server's hot tags as a cloud of tag buttons under a
// header where a new tag is typed; up to three chosen, handed back by "完成". Main
// thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Reusable/Base/PlaceholderView.h"
#include "ViewControllers/TimeLine/TimeLineSend/TagCell.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendTypes.h"
#include "ui/BarButtonItem.h"
#include "ui/CollectionView.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

// Data source and delegate of its own collection view, and delegate of the text field in that
// view's header. Objects must be owned by a shared_ptr, as the methods call shared_from_this.
class RecordTagViewController : public ui::ViewController,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate,
                                public ui::TextFieldDelegate {
public:
    std::string className() const override { return "RecordTagViewController"; }

    // The cloud in display order; an item's row is its index here. Reload the collection view
    // after changing it.
    std::vector<json::Value> tags;
    // The chosen tags in the order of choosing, kept as converted copies, so they do not depend on
    // positions in tags.
    std::vector<TagEntry> selectTags;
    // The alert in didSelectItem spells out "three" in its text, so a new limit needs a new
    // message as well.
    const std::int64_t maxTag = 3;
    // Weak, so the chooser does not keep its receiver alive.
    std::weak_ptr<RecordTagDelegate> tagDelegate;
    std::shared_ptr<PlaceholderView> loadingView;
    std::shared_ptr<ui::View> errorView;
    // White backing of errorView; hiding or showing it switches the whole error layer.
    std::shared_ptr<ui::View> bgView;

    void loadView() override;
    void viewDidLoad() override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    virtual void createBgView();
    virtual void createErrorPlace();
    // Frame for the placeholder, read once when createErrorPlace runs.
    virtual ui::Rect reactForPlace();
    virtual std::string titleForErro() { return "出错啦"; }
    virtual gfx::ImagePtr imageForEmpty() { return gfx::Image::named("placeholederLoad"); }
    virtual gfx::ImagePtr imageForLoading() { return nullptr; }
    virtual gfx::ImagePtr imageForErro() { return gfx::Image::named("placeholederError"); }
    // Runs when the error placeholder is tapped. The error layer stays up until a request
    // succeeds.
    virtual void refresh() { requestData(); }
    virtual void requestData();
    virtual void saveDidTap();

    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(
        ui::CollectionView& view, const std::string& kind, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view,
                                                        const ui::IndexPath& indexPath) override;
    std::int64_t numberOfItems(ui::CollectionView& view, std::int64_t section) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    void didSelectItem(ui::CollectionView& view, const ui::IndexPath& indexPath) override;

    std::shared_ptr<ui::CollectionView> collectionView() const;
    std::shared_ptr<ui::Button> saveItem() const { return saveItem_.lock(); }

private:
    [[nodiscard]] bool isChosen(const json::Value& tag) const;
    void updateSaveItem();
    // Weak, so saveItem() may return null and callers must check.
    std::weak_ptr<ui::Button> saveItem_;
};

// The nibs "TagCell" and "TagHeaderView" (start-up).
void registerTagNibs();

/*
 * Shows the library's albums in a table and opens the tapped one as a grid. configTableView asks
 * ImageManager for the albums, hands each the picker's current selection and builds the table on
 * the first delivery; later deliveries reload it. viewDidLoad and a library change lead there,
 * while viewWillAppear chooses by delivered_ and libraryChanged_ between a new fetch and a mere
 * refresh of the selection. Settings and selection live in the enclosing picker, so without one
 * nothing is fetched, opened or cancelled.
 */
#include "Picker/AlbumPickerController.h"

#include "Picker/AlbumCell.h"
#include "Picker/ImageManager.h"
#include "Picker/ImagePickerController.h"
#include "Picker/PhotoPickerController.h"
#include "Picker/PickerViews.h"
#include "ui/BarButtonItem.h"

void AlbumPickerController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    setTitle("照片");
    // The button and both observers hold the controller weakly, so none of them keeps a closed
    // album list alive.
    auto weak = ui::weakFrom(this);
    navigationItem().setRightBarButtonItem(
        ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->cancel();
        }));
    // Has to be registered before configTableView runs below: listing the albums in crop mode
    // posts this notification, and a later observer would miss the first listing.
    cropObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(kIsCropNotification,
                                                                         [weak](const fnd::Notification&) {
                                                                             if (auto self = weak.lock())
                                                                                 self->isCropNotification();
                                                                         });
    // A library still being read: the list fills in as it goes, while it is in front (a grid
    // pushed over it has it fetched again when it comes back).
    libraryObserver_ = fnd::NotificationCenter::defaultCenter().addObserver(
        media::kPhotoLibraryDidChangeNotification, [weak](const fnd::Notification&) {
            auto self = weak.lock();
            if (!self) return;
            auto picker = pickerOf(*self);
            // With another controller on top the change is only marked; viewWillAppear then
            // fetches once, however many changes came in.
            if (picker && picker->topViewController().get() == self.get()) {
                self->configTableView();
            } else {
                self->libraryChanged_ = true;
            }
        });
    configTableView();
}

// getAllAlbums answers before it returns, and only when it found at least one album. If the first
// listing finds none, no table is made and delivered_ stays false, which has viewWillAppear ask
// again.
void AlbumPickerController::configTableView() {
    auto picker = pickerOf(*this);
    if (!picker) return;
    auto weak = ui::weakFrom(this);
    ImageManager::manager().getAllAlbums(
        picker->allowPickingVideo(), picker->allowPickingImage(),
        [weak, picker](std::vector<AlbumModelPtr> albums) {
            auto self = weak.lock();
            if (!self) return;
            self->delivered_ = true;
            self->albumArr = std::move(albums);
            // Each fetch makes new album models that know nothing of the selection, so it is
            // handed over before the rows are reloaded.
            for (const auto& album : self->albumArr) album->setSelectedModels(picker->selectedModels);
            if (!self->tableView_) {
                // The table leaves the top 64 points free: in a view 667 points high it is 603
                // high.
                const auto size = self->view()->bounds().size;
                auto table = makeView<ui::TableView>(ui::Rect{0, 64, size.width, size.height - 64},
                                                     ui::TableViewStyle::Plain);
                table->setTableFooterView(makeView<ui::View>());
                table->setSeparatorColor(gfx::Color::rgba(217 / 255.0, 217 / 255.0, 217 / 255.0));
                table->setDataSource(weak);
                table->setDelegate(weak);
                table->registerClass<AlbumCell>("AlbumCell");
                table->setAccessibilityIdentifier("picker.albums");
                self->view()->addSubview(table);
                self->tableView_ = table;
            }
            self->tableView_->reloadData();
        });
}

void AlbumPickerController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto picker = pickerOf(*this);
    if (!picker) return;
    picker->hideProgressHUD();
    // A fetch reloads the table itself, hence the early return. The flag is cleared first, so a
    // change marked from here on counts for the next appearance.
    if (!delivered_ || libraryChanged_) {
        libraryChanged_ = false;
        configTableView();
        return;
    }
    // Photos may have been picked or dropped in a grid meanwhile: the albums are the same, but
    // their share of the selection is not.
    for (const auto& album : albumArr) album->setSelectedModels(picker->selectedModels);
    if (tableView_) tableView_->reloadData();
}

std::int64_t AlbumPickerController::numberOfRows(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(albumArr.size());
}

std::shared_ptr<ui::TableViewCell> AlbumPickerController::cellForRow(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AlbumCell>(table.dequeueReusableCell("AlbumCell", indexPath));
    if (!cell) return table.dequeueReusableCell("AlbumCell", indexPath);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row past the end of the list gets no model rather than a read outside albumArr.
    if (row < albumArr.size()) cell->setModel(albumArr[row]);
    if (auto picker = pickerOf(*this))
        cell->selectedCountButton()->setBackgroundColor(picker->oKButtonTitleColorNormal);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setAccessibilityIdentifier("picker.album." + std::to_string(indexPath.row));
    return cell;
}

std::optional<double> AlbumPickerController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return 100;
}

void AlbumPickerController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto picker = pickerOf(*this);
    // A negative row turns into a huge unsigned number here, so the one comparison below rejects
    // it as well.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (!picker || row >= albumArr.size()) return;
    auto grid = std::make_shared<PhotoPickerController>();
    grid->imagesStartIndex = picker->imagesStartIndex;
    grid->model = albumArr[row];
    // Copied at this moment: a crop notification that comes later does not change a grid already
    // pushed.
    grid->isCrop = isCrop;
    auto weak = ui::weakFrom(this);
    std::weak_ptr<AlbumModel> shownAlbum = albumArr[row];
    // Swaps in the model the grid hands back, matching by identity. After a refetch albumArr holds
    // other objects, so nothing matches and the fresher list stays.
    grid->backButtonClickHandle = [weak, shownAlbum](const AlbumModelPtr& model) {
        auto self = weak.lock();
        if (!self || !model) return;
        // The album the grid was opened for, wherever it is in the list now.
        for (auto& album : self->albumArr) {
            if (album == shownAlbum.lock()) album = model;
        }
    };
    picker->pushViewController(grid, true);
    table.deselectRow(indexPath, false);
}

// The dismissal is asked for first, then the delegate and the handle are told; with both set, both
// are called.
void AlbumPickerController::cancel() {
    auto picker = pickerOf(*this);
    if (!picker) return;
    picker->dismiss(true);
    if (auto delegate = picker->pickerDelegate.lock()) delegate->imagePickerControllerDidCancel(*picker);
    if (picker->imagePickerControllerDidCancelHandle) picker->imagePickerControllerDidCancelHandle();
}

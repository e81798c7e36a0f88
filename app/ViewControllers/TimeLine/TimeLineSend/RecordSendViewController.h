// The height-and-weight record page "记录身高体重": height, weight, measuring date,
// photos and children of a type 2 record, written to the local database for the upload
// queue. Its table is laid out by the "TimeLine" storyboard's builder (scene
// "RecordSend", in a navigation controller). Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Picker/AssetModel.h"
#include "Picker/ImagePickerController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendTypes.h"
#include "foundation/DateFormatter.h"
#include "ui/BackHandler.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/ViewController.h"

// The measuring-date row: a date picker with a titled bar in place of the keyboard.
class RecordDateCell : public ui::TableViewCell, public ui::InputViewProvider {
public:
    std::string className() const override { return "RecordDateCell"; }
    const std::shared_ptr<ui::DatePicker>& datePicker() const;
    void awakeFromNib() override;
    std::shared_ptr<ui::View> inputView() const override { return datePicker(); }
    std::shared_ptr<ui::View> inputAccessoryView() const override;
    virtual void doneDidTap();
    bool canBecomeFirstResponder() const override { return true; }

private:
    mutable std::shared_ptr<ui::DatePicker> datePicker_;
};

class RecordSendViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ImagePickerControllerDelegate,
                                 public MyBabyListDelegate,
                                 public ui::BackHandler {
public:
    RecordSendViewController();
    std::string className() const override { return "RecordSendViewController"; }
    // The back key leaves as 取消 does: through the question "退出此次编辑".
    bool handleBack() override {
        cancelDidTap();
        return true;
    }

    std::weak_ptr<ui::Label> dateLabel;
    std::weak_ptr<ui::TextField> heightField;
    std::weak_ptr<ui::TextField> weightField;
    std::vector<std::shared_ptr<ui::Button>> images;
    std::weak_ptr<ui::TextField> selectBabyNameLabel;
    std::vector<PickerAsset> selectedAssets;
    std::vector<ChildRow> selectBabys;
    const std::shared_ptr<fnd::DateFormatter>& dateFormatter() const { return dateFormatter_; }
    std::optional<std::string> babyID;
    std::int64_t type = 0;
    std::optional<ChildRow> babyInfo;
    bool isBabyDetailVC = false;

    void loadView() override;
    void viewDidLoad() override;
    virtual void getMyBabyList(const std::string& babyId);
    void didSelectBabys(const std::vector<ChildRow>& babys) override;
    virtual void addPicDidTap(ui::Control& sender);
    virtual void cancelDidTap();
    virtual void updateBaby();
    virtual void updatePhoto();
    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<PickerAsset>& assets,
                                                     bool isSelectOriginalPhoto) override;
    void willDisplayCell(ui::TableView& table, ui::TableViewCell& cell,
                         const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    virtual void dateChange(ui::Control& sender);
    virtual void sendDidTap();

    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 50; }
    std::shared_ptr<ui::TableView> tableView() const;
    const std::shared_ptr<ui::View>& footerView() const { return footer_; }

    // Rows of the footer's photo grid for `buttons` buttons (thumbnails plus the add button).
    [[nodiscard]] static int footerRows(std::size_t buttons);

private:
    [[nodiscard]] bool writeRecord(double height, double weight);
    void applyThumbnail(std::size_t index, const gfx::ImagePtr& image);
    std::shared_ptr<fnd::DateFormatter> dateFormatter_;
    std::vector<std::shared_ptr<ui::TableViewCell>> rows_;
    std::shared_ptr<ui::View> footer_;
    std::uint64_t babyCheckGeneration_ = 0;
    bool closing_ = false;
};

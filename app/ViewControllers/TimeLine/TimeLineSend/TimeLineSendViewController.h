// The record composer: text, up to twenty photos, children, record time, place, tags and
// the family-circle switch of a new record (mode 1), a post from the family timeline
// (mode 4) or the text and photos of a posted record (mode 5). Saving writes one feed
// entry with its record, pictures and tags in one write transaction; the upload queue
// sends it from there. The static table is laid out by the "TimeLine" storyboard's
// builder, which connects the outlets below. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Picker/AssetModel.h"
#include "Picker/ImagePickerController.h"
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendTypes.h"
#include "foundation/DateFormatter.h"
#include "foundation/NotificationCenter.h"
#include "ui/BackHandler.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PlaceholderTextView.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/Toolbar.h"
#include "ui/ViewController.h"

class Feed;
class Pics;

// The keyboard accessory of the composer's text view; `changeBtn` switches between the
// system keyboard and the face keyboard.
class InputAccessoryView : public ui::Toolbar {
public:
    using ui::Toolbar::Toolbar;
    std::string className() const override { return "InputAccessoryView"; }
    std::weak_ptr<ui::Button> changeBtn;
};

class TimeLineSendViewController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextViewDelegate,
                                   public ImagePickerControllerDelegate,
                                   public AddressSearchDelegate,
                                   public RecordTagDelegate,
                                   public MyBabyListDelegate,
                                   public RecordTimeDelegate,
                                   public ui::BackHandler {
public:
    TimeLineSendViewController();
    ~TimeLineSendViewController() override;
    std::string className() const override { return "TimeLineSendViewController"; }
    // The back key leaves as 取消 does: through the question "退出此次编辑", whatever was entered.
    bool handleBack() override {
        cancelDidTap();
        return true;
    }

    // Outlets (the storyboard's builder fills them).
    std::weak_ptr<ui::Label> selectBabyNameLabel;
    std::weak_ptr<ui::Label> recordTimeLabel;
    std::weak_ptr<ui::Label> locLabel;
    std::weak_ptr<ui::Label> tagLabel;
    std::weak_ptr<ui::Switch> syncSwitch;
    std::vector<std::shared_ptr<ui::Button>> images;
    std::weak_ptr<ui::PlaceholderTextView> descTextView;
    std::string loacation;
    std::weak_ptr<ui::ImageView> leftRecordChildImageView;
    std::weak_ptr<ui::ImageView> leftPlaceImageView;
    std::weak_ptr<ui::ImageView> leftSyncImageView;
    std::weak_ptr<ui::View> fotterView;
    std::weak_ptr<ui::BarButtonItem> recordBarButtonItem;
    std::weak_ptr<ui::BarButtonItem> cancelBarButtonItem;

    // Opening fields and the composer's state.
    std::vector<ChildRow> selectBabys;
    std::optional<ChildRow> defaultSelectedBabyInfo;
    std::int64_t type = kComposerOrdinary;
    std::int64_t subType = 0;
    std::vector<TagEntry> selectTags;
    std::vector<std::shared_ptr<Pics>> uneditPhoto;
    std::vector<PickerAsset> allPhotos;
    std::vector<PickerAsset> selectedAssets;
    std::vector<PickerAsset> uneditSelectedAssets;
    std::int64_t timeType = kTimeShooting;
    double longitude = 0;
    double latitude = 0;
    const std::shared_ptr<fnd::DateFormatter>& dateFormatter() const { return dateFormatter_; }
    std::shared_ptr<Feed> feed;
    std::string selectTime;
    std::string selectCustomTime;
    bool hasChoiceTime = false;

    // The table the storyboard lays out (the controller's view).
    std::shared_ptr<ui::TableView> tableView() const;
    // The static table's cells by section and row, as the storyboard built them.
    std::vector<std::vector<std::shared_ptr<ui::TableViewCell>>> cells;

    virtual void cancelDidTap();
    virtual void syncSwitchValueChange();
    virtual void getMyBabyList(const std::string& babyId);
    virtual void changeDidTap();
    virtual void doneDidTap();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool textViewShouldChangeTextInRange(ui::TextView& textView, gfx::Range range,
                                         const std::string& replacement) override;
    void textViewDidChange(ui::TextView& textView) override;
    virtual void changeTextViewText();
    void didSelectBabys(const std::vector<ChildRow>& babys) override;
    virtual void updateBaby();
    virtual void updateTags();
    void addressSelect(const std::string& name, double lng, double lat) override;
    void timeSelect(std::int64_t kind, const std::string& value) override;
    void didSelectTags(const std::vector<TagEntry>& tags) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    virtual void addPicDidTap(ui::Control& sender);
    virtual void didReceiveMemoryWarning() {}
    bool imagePickerControllerDidFinishPickingPhotos(ImagePickerController& picker,
                                                     const std::vector<gfx::ImagePtr>& photos,
                                                     const std::vector<PickerAsset>& assets,
                                                     bool isSelectOriginalPhoto) override;
    virtual void updateTime(const std::optional<std::string>& time);
    virtual void updatePhoto();
    virtual std::string realRecordTime();
    virtual void sendDidTap();
    void viewWillDisappear(bool animated) override;

    std::int64_t numberOfSections(ui::TableView& table) override;
    std::int64_t numberOfRows(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& indexPath) override;

    void loadView() override;

    // The photo limit of this record: 9 in the family circle or for an edited record that
    // also shows there, else 20.
    [[nodiscard]] std::size_t photoLimit() const;
    // A preset child's check against the child list is on its way.
    [[nodiscard]] bool isCheckingChild() const { return pendingChecks_ > 0; }

private:
    void detachFaceKeyboard();
    void finishAfterSave(bool edit);
    [[nodiscard]] bool writeEdit();
    [[nodiscard]] bool writeNewRecord();
    void applyThumbnail(std::size_t index, const gfx::ImagePtr& image);
    [[nodiscard]] std::optional<std::string> shootingDate() const;

    std::shared_ptr<fnd::DateFormatter> dateFormatter_;
    std::weak_ptr<InputAccessoryView> accessoryView_;
    fnd::ObserverBag observers_;
    std::optional<ui::Control::ActionId> doneAction_;
    bool closing_ = false;
    std::uint64_t babyCheckGeneration_ = 0;
    int pendingChecks_ = 0;
};

// The "TimeLine" storyboard ("RecordTag", "ChoiceRecordTime", "RecordSend" and the composer
// as its initial scene in a navigation controller) and the "AddressSearch" storyboard; made once.
void registerTimeLineSendStoryboards();

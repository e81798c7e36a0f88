// One child of a ranking list, in one of two layouts: an own child (place under the
// name, no medal) or a ranked child (place at the left edge, medals for places 1
// to 3). Loaded from the nib "HappinessRankingCell"; every setInfo sets the
// visibility of each view that can change and the content of each view it shows,
// so a reused cell keeps nothing of its last row. Main thread only.
#pragma once

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "Reusable/ModelController/BaseTableViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// The constraint constants (View::constraintConstant on the cell) setInfo sets for the nib's layout.
inline constexpr const char* kUserNameLabelTopConstraint = "userNameLabelTopConstraint";
inline constexpr const char* kGenderImageViewTopConstraint = "genderImageViewTopConstraint";
inline constexpr const char* kHappinesNumLabelTopConstraint = "happinesNumLabelTopConstraint";
inline constexpr const char* kPercentageLabelTopConstraint = "percentageLabelTopConstraint";

class HappinessRankingCell : public BaseTableViewCell {
public:
    static constexpr double kHeight = 68.5;
    static constexpr double kHeightWithBottomView = 78.0;

    explicit HappinessRankingCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                  std::string reuseIdentifier = {})
        : BaseTableViewCell(style, std::move(reuseIdentifier)) {}
    std::string className() const override { return "HappinessRankingCell"; }

    std::shared_ptr<ui::ImageView> rankImageView() const { return rankImageView_; }
    std::shared_ptr<ui::Label> leftRankLabel() const { return leftRankLabel_; }
    std::shared_ptr<ui::ImageView> userAvaterImagView() const { return userAvaterImagView_; }
    std::shared_ptr<ui::ImageView> genderImageView() const { return genderImageView_; }
    std::shared_ptr<ui::Label> userNameLabel() const { return userNameLabel_; }
    std::shared_ptr<ui::Label> rankLabel() const { return rankLabel_; }
    std::shared_ptr<ui::Label> happinesNumLabel() const { return happinesNumLabel_; }
    std::shared_ptr<ui::Label> percentageLabel() const { return percentageLabel_; }
    std::shared_ptr<ui::View> bottomView() const { return bottomView_; }
    std::shared_ptr<ui::View> lineView() const { return lineView_; }
    std::shared_ptr<ui::Label> happinessStaticLabel() const { return happinessStaticLabel_; }
    std::shared_ptr<ui::Label> activeStaticLabel() const { return activeStaticLabel_; }
    // The four layout constants, read back from the cell.
    double userNameLabelTopConstraint() const;
    double genderImageViewTopConstraint() const;
    double happinesNumLabelTopConstraint() const;
    double percentageLabelTopConstraint() const;

    void awakeFromNib() override;
    using BaseTableViewCell::setInfo;
    void setInfo() override;
    static double rowHeightForObject(ui::TableView& tableView, const json::Value& object);

    bool connectOutlet(std::string_view name, const std::shared_ptr<ui::View>& view) override;
    void layoutSubviews() override;

private:
    // The nib's layout of the content (layoutSubviews after the base's).
    void placeSubviews();

    // Held strongly: they are this cell's own subviews (nothing takes them out), and the cell
    // reaches them on every scrolled row.
    std::shared_ptr<ui::ImageView> rankImageView_;
    std::shared_ptr<ui::Label> leftRankLabel_;
    std::shared_ptr<ui::ImageView> userAvaterImagView_;
    std::shared_ptr<ui::ImageView> genderImageView_;
    std::shared_ptr<ui::Label> userNameLabel_;
    std::shared_ptr<ui::Label> rankLabel_;
    std::shared_ptr<ui::Label> happinesNumLabel_;
    std::shared_ptr<ui::Label> percentageLabel_;
    std::shared_ptr<ui::View> bottomView_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::Label> happinessStaticLabel_;
    std::shared_ptr<ui::Label> activeStaticLabel_;

    // The four tops as setInfo last set them (NaN before the first row); the constants on the
    // view carry the same values for whoever reads them, and layout reads these.
    enum class Top { UserName, GenderImage, HappinesNumLabel, PercentageLabel };
    void setTop(Top top, const char* name, double value);
    double top(Top top, double fallback) const;
    std::array<double, 4> tops_{
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};

    struct MeasuredName {
        bool valid = false;
        std::string text;
        gfx::Font font;
        double width = 0;
    };
    MeasuredName measuredName_;
    // What the last layout placed the views by.
    struct Placement {
        double width = 0;
        bool hasName = false;
        double nameWidth = 0;
        double nameTop = 0, genderTop = 0, numberTop = 0, percentTop = 0;
        friend bool operator==(const Placement&, const Placement&) = default;
    };
    std::optional<Placement> placed_;
    // The girl's and the boy's picture, from the bundle on first use.
    std::array<gfx::ImagePtr, 2> genderPictures_;
};

// The single row of a ranking without any child: add a child, or invite relatives.
// Its buttons call the owning screen's actions when it has them (RankingEmptyActions).
class HappinessRankingEmptyCell : public BaseTableViewCell {
public:
    explicit HappinessRankingEmptyCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                       std::string reuseIdentifier = {})
        : BaseTableViewCell(style, std::move(reuseIdentifier)) {}
    std::string className() const override { return "HappinessRankingEmptyCell"; }

    void awakeFromNib() override;
    using BaseTableViewCell::setInfo;
    void setInfo() override {}
    static double rowHeightForObject(ui::TableView& tableView, const json::Value& object);

    virtual void addBabyButtonAction(ui::View& sender);
    virtual void inviteFirendButtonAction(ui::View& sender);
};

// What a screen that shows the empty row offers behind its two buttons.
class RankingEmptyActions {
public:
    virtual ~RankingEmptyActions() = default;
    virtual void addBabyAction() = 0;
    virtual void inviteFriendAction() = 0;
};

// "HappinessRankingCell" and "HappinessRankingEmptyCell": nibs and row classes.
void registerHappinessRankingCells();

// A text that is a whole number (white space around allowed), as a number.
[[nodiscard]] std::optional<std::int64_t> rankingWholeNumber(const json::Value& value);

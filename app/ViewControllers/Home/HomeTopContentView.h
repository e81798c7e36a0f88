// The text card over a child's cover: age with height and weight (or a prompt to
// record them), record count, happiness value, rank and a praise button. It shows the
// texts it is given; a praise tap plays a short animation and then asks the
// delegate, once, until the holder clears the in-flight mark. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

class HomeTopContentViewDelegate {
public:
    virtual ~HomeTopContentViewDelegate() = default;
    virtual void zanButtonAction() = 0;
};

inline constexpr const char* kHomeTopContentViewNib = "HomeTopContentView";

class HomeTopContentView : public ui::View {
public:
    static constexpr double kHeight = 86;
    static constexpr double kPraiseAnimation = 0.25;

    explicit HomeTopContentView(ui::Rect frame = {}) : ui::View(frame) {}
    std::string className() const override { return "HomeTopContentView"; }

    const std::shared_ptr<ui::Label>& ageWithHeightAndWeight() const { return ageWithHeightAndWeight_; }
    const std::shared_ptr<ui::Label>& recordLabel() const { return recordLabel_; }
    const std::shared_ptr<ui::Label>& happinessValueLabel() const { return happinessValueLabel_; }
    const std::shared_ptr<ui::Label>& rankingLabel() const { return rankingLabel_; }
    const std::shared_ptr<ui::ImageView>& shadowImageView() const { return shadowImageView_; }
    const std::shared_ptr<ui::Button>& zanButton() const { return zanButton_; }
    const std::optional<std::string>& zanStatus() const { return zanStatus_; }
    bool isInZanRequest() const { return isInZanRequest_; }
    void setIsInZanRequest(bool v) { isInZanRequest_ = v; }
    std::shared_ptr<HomeTopContentViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<HomeTopContentViewDelegate> d) { delegate_ = std::move(d); }

    void buildViews(double width);
    void awakeFromNib() override;
    virtual void initViewWithData(const std::string& data, const std::string& hegihtAndWeight,
                                  const std::string& record, const std::string& happinessValue,
                                  const std::string& ranking, const std::optional<std::string>& zanStatus);
    virtual void changeStatus(const std::string& status);
    // Counts the fills and status changes, so that a filler can tell whether the card still
    // shows what it last put there.
    std::uint64_t changeCount() const { return changes_; }
    virtual void zanButtonAction(ui::Control& sender);

private:
    void showLike(std::string_view image);  // a literal
    std::shared_ptr<ui::Label> ageWithHeightAndWeight_;
    std::shared_ptr<ui::Label> recordLabel_;
    std::shared_ptr<ui::Label> happinessValueLabel_;
    std::shared_ptr<ui::Label> rankingLabel_;
    std::shared_ptr<ui::ImageView> shadowImageView_;
    std::shared_ptr<ui::Button> zanButton_;
    std::optional<std::string> zanStatus_;
    // The like button's look last drawn ("like04" or "like03"), so that refilling the card on
    // every move of the strip redraws the button only when the look changes.
    std::string_view shownLike_;
    std::uint64_t changes_ = 0;
    bool isInZanRequest_ = false;
    std::weak_ptr<HomeTopContentViewDelegate> delegate_;
};

void registerHomeTopContentViewNib();

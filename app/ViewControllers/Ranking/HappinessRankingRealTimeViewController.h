// The ranking of one period at a given date, opened from a push message or a
// reminder: a new screen per opening, its period and date fixed by the opener
// before its view loads. Its title is the period's ranking name; a refusal with
// status 202 shows the server's message alone, without picture, and ignores taps.
// Main thread only.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "ViewControllers/Ranking/HappinessRankingCell.h"
#include "ViewControllers/Ranking/HappinessRankingScreen.h"

class HappinessRankingRealTimeViewController : public HappinessRankingScreen {
public:
    static constexpr std::int64_t kNoRankingStatus = 202;

    HappinessRankingRealTimeViewController() = default;
    std::string className() const override { return "HappinessRankingRealTimeViewController"; }

    // A screen for a period index (0 to 3) and a date, or none (logged) for an index
    // out of range or an empty date: such a screen would ask for a ranking that is not.
    [[nodiscard]] static std::shared_ptr<HappinessRankingRealTimeViewController> make(
        std::int64_t periodIndex, std::string date);

    const std::array<std::string, 4>& topListDataArray() const { return topListDataArray_; }
    void setTopListDataArray(std::array<std::string, 4> titles) { topListDataArray_ = std::move(titles); }
    std::size_t currentSelectedIndex() const { return currentSelectedIndex_; }
    void setCurrentSelectedIndex(std::size_t index) { currentSelectedIndex_ = index; }
    const std::optional<std::string>& dateString() const { return dateString_; }
    void setDateString(std::optional<std::string> date) { dateString_ = std::move(date); }

    void addHappinessAction() override;
    void viewWillAppear(bool animated) override;
    void viewDidLoad() override;
    void modelDidFinishLoad(Model& model) override;
    void modelDidFailLoadWithError(Model& model, const fnd::Error& error) override;

protected:
    RankingAvatarRule avatarRule() const override { return RankingAvatarRule::LoadDirectly; }

private:
    std::array<std::string, 4> topListDataArray_{"每日排行榜", "每周排行榜", "每月排行榜", "总排行榜"};
    std::size_t currentSelectedIndex_ = 0;
    std::optional<std::string> dateString_;
};

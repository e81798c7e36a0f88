// Happiness rankings of a period: now, or at a past date.
#include <ctime>

#include "Answers.h"

namespace fixture {
namespace {

constexpr std::int64_t kDay = 86400;

json rankedChild(Call& c, std::int64_t child, std::int64_t rank, std::int64_t value, std::size_t of) {
    json row = childRow(c.state, child, c.me(), c.now());
    row["Rank"] = rank;
    row["HappinessNum"] = value;
    // The share of children this one is ahead of.
    row["Percent"] =
        std::to_string(of > 1 ? (100 * (of - static_cast<std::size_t>(rank))) / (of - 1) : 100) + "%";
    return row;
}

// The days a period ending on `day` covers, as happiness() counts them.
std::int64_t periodDays(int period) {
    return period == 1 ? 1 : period == 2 ? 7 : period == 3 ? 30 : 100000;
}

json rankingAt(Call& c, std::int64_t day) {
    const int period = static_cast<int>(c.number("type", 1));
    if (period < 1 || period > 4) return refuse("参数错误");
    // A member related to no child has no ranking to look at.
    if (childrenOf(c.state, c.me(), true).empty() && childrenOf(c.state, c.me(), false).empty())
        return ok({{"MyBaby", json::array()}, {"List", json::array()}, {"Info", nullptr}});
    const auto all = ranking(c.state, period, day);
    json list = json::array(), mine = json::array();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto rank = static_cast<std::int64_t>(i) + 1;
        if (rank > c.offset() && rank <= c.offset() + c.limit())
            list.push_back(rankedChild(c, all[i].first, rank, all[i].second, all.size()));
    }
    for (const auto& row : childrenOf(c.state, c.me(), true))
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].first == intOf(row, "id"))
                mine.push_back(rankedChild(c, all[i].first, static_cast<std::int64_t>(i) + 1, all[i].second,
                                           all.size()));
    json info = all.empty() ? json(nullptr) : rankedChild(c, all[0].first, 1, all[0].second, all.size());
    return ok({{"MyBaby", mine}, {"List", list}, {"Info", info}});
}

json historyHappinessList(Call& c) {
    std::tm tm{};
    const std::string date = c.param("date");
    if (date.size() != 10 || !strptime(date.c_str(), "%Y-%m-%d", &tm)) return refuse("日期格式不正确");
    const auto day = static_cast<std::int64_t>(timegm(&tm));
    const int period = static_cast<int>(c.number("type", 1));
    // A period in which nobody gained any happiness (a future date, or one before the
    // family's records) has no ranking.
    const auto gained = c.state.db().number("SELECT COUNT(*) FROM happiness WHERE day <= ? AND day > ?",
                                            {dayOf(day), dayOf(day - periodDays(period) * kDay)});
    if (period >= 1 && period <= 4 && (gained == 0 || day > c.now()))
        return refuse("这一天还没有排行榜", 202);
    return rankingAt(c, day);
}

}  // namespace

void addCenterHappinessRoutes(RouteTable& t) {
    t["Center/Happiness/happinessList"] = {[](Call& c) { return rankingAt(c, c.now()); }};
    t["Center/Happiness/historyHappinessList"] = {historyHappinessList};
}

}  // namespace fixture

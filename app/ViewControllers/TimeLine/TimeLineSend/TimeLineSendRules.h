// The composers' pure rules: photo-grid geometry, what a saved record carries
// (sync, status, picture height, moment) and the texts of the rows. Free functions so
// that they can be checked without a screen. Any thread unless said.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendTypes.h"
#include "foundation/Clock.h"

// Side of one photo cell of the composers' grids: (screen width - 60) / 4, fixed on first use.
[[nodiscard]] double photoGridCellWidth();
// The height-and-weight page's photo buttons have the same side.
[[nodiscard]] inline double photoButtonWidth() {
    return photoGridCellWidth();
}

namespace composing {

inline constexpr std::size_t kShownPhotos = 9;
inline constexpr std::size_t kRecordPhotoLimit = 20;
inline constexpr std::size_t kFamilyCirclePhotoLimit = 9;

// Height of the photo row for `count` photos (kept plus new) with cells of `cell` points.
[[nodiscard]] double photoRowHeight(std::size_t count, double cell);
// The button that becomes the add cell, or none when the record is at its limit.
[[nodiscard]] std::optional<std::size_t> addCellIndex(std::size_t count, std::size_t limit);

// `sync` of a new record: more than nine photos keep it to the children's pages (2);
// else the switch decides; a family-circle post always shows there (1).
[[nodiscard]] std::int64_t recordSync(std::size_t photoCount, bool switchOn, std::int64_t composerType);
// -1 while new pictures wait for upload, else 0.
[[nodiscard]] std::int64_t recordStatus(std::size_t newPhotoCount);
// Height of a picture drawn 300 wide, in single precision (300 / width first). A picture
// without a pixel size is taken as square, so the value stays finite.
[[nodiscard]] float size300Height(int pixelWidth, int pixelHeight);

struct RecordMoment {
    std::string date;  // "yyyy-MM-dd"
    double timestamp = 0;
};
// The record's moment: `day` ("yyyy-MM-dd") at the clock's hour, minute and second of
// `now`; a day that does not read as one gives today and `now`. Main thread (dates).
[[nodiscard]] RecordMoment momentOnDay(const std::string& day, fnd::Date now);
// Today and `now`, for the current-time kind and family-circle posts.
[[nodiscard]] RecordMoment momentNow(fnd::Date now);

// The record-time label without its kind word ("拍摄时间", "当前时间", "自定义").
[[nodiscard]] std::string stripTimeKind(const std::string& label);
// "#a#,#b#", or "添加标签" without tags.
[[nodiscard]] std::string tagLine(const std::vector<TagEntry>& tags);
// The texts of `key` of the rows, in order, joined with ",".
[[nodiscard]] std::string joinTexts(const std::vector<std::map<std::string, json::Value>>& rows,
                                    const std::string& key);
// `rows` with the row naming the same child as `preferred` replaced by `preferred` at
// position 0; unchanged when none names it.
[[nodiscard]] std::vector<ChildRow> preferredFirst(std::vector<ChildRow> rows, const ChildRow& preferred);
// Whether an id may go into the "babyHome/" route: whole-number digits only.
[[nodiscard]] bool isWholeNumberId(const std::string& id);

}  // namespace composing

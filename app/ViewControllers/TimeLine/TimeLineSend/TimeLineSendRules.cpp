/*
 * Works out the numbers and texts that the composer shows and saves, from the values passed in.
 * The row helpers come first because the tag line, the joined texts and the reordering of children
 * read their rows through rowText. The grid geometry serves both the placing of the photo buttons
 * and the height of their table row, so a change to one must be carried to the other.
 */
#include "ViewControllers/TimeLine/TimeLineSend/TimeLineSendRules.h"

#include <algorithm>
#include <cmath>

#include "Reusable/Constants.h"
#include "foundation/DateFormatter.h"
#include "foundation/Text.h"

// The two 30s cover the side margins of 15 and the three gaps of 10 between four buttons. A screen
// 375 wide gives 315 * 0.25 = 78.75.
double photoGridCellWidth() {
    static const double width = (screenWidth() - 30 - 30) * 0.25;
    return width;
}

std::string rowText(const std::map<std::string, json::Value>& row, const std::string& key) {
    auto it = row.find(key);
    if (it == row.end()) return {};
    const auto& v = it->second;
    if (v.is_string() || v.is_number()) return json::getString(v);
    return {};
}

json::Value rowObject(const std::map<std::string, json::Value>& row) {
    json::Value object = json::Value::object();
    for (const auto& [k, v] : row) object[k] = v;
    return object;
}

std::map<std::string, json::Value> objectRow(const json::Value& object) {
    std::map<std::string, json::Value> row;
    if (!object.is_object()) return row;
    for (auto it = object.begin(); it != object.end(); ++it) row[it.key()] = it.value();
    return row;
}

namespace composing {

// One place is added for the add cell, and the 3 rounds up to whole rows: 4 photos give (4 + 1 +
// 3) / 4 = 2 rows. No photos still give one row, so `rows - 1` cannot wrap below zero.
double photoRowHeight(std::size_t count, double cell) {
    const std::size_t n = std::min(count, kShownPhotos);
    const std::size_t rows = (n + 1 + 3) / 4;
    return static_cast<double>(rows) * cell + static_cast<double>(rows - 1) * 10 + 19;
}

// The add cell follows the last shown photo: 4 photos give index 4, while 12 give 9, the tenth
// button.
std::optional<std::size_t> addCellIndex(std::size_t count, std::size_t limit) {
    if (limit == kFamilyCirclePhotoLimit && count == kFamilyCirclePhotoLimit) return std::nullopt;
    if (count >= kRecordPhotoLimit) return std::nullopt;
    return std::min(count, kShownPhotos);
}

std::int64_t recordSync(std::size_t photoCount, bool switchOn, std::int64_t composerType) {
    std::int64_t sync = photoCount > kShownPhotos ? 2 : (switchOn ? 1 : 2);
    if (composerType == kComposerFamilyCircle) sync = 1;
    return sync;
}

std::int64_t recordStatus(std::size_t newPhotoCount) {
    return newPhotoCount > 0 ? -1 : 0;
}

float size300Height(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return 300.0f;
    return 300.0f / static_cast<float>(pixelWidth) * static_cast<float>(pixelHeight);
}

RecordMoment momentNow(fnd::Date now) {
    fnd::DateFormatter day("yyyy-MM-dd");
    return {day.format(now), now.timeIntervalSince1970()};
}

RecordMoment momentOnDay(const std::string& dayText, fnd::Date now) {
    fnd::DateFormatter day("yyyy-MM-dd");
    const auto parsed = day.parse(dayText);
    // Only a day that formats back to the same text counts: "2016-5-1" or "2016-02-30" do not.
    if (!parsed || day.format(*parsed) != dayText) return momentNow(now);
    // The chosen day has no time of its own, so a past day saved at 14:30:05 gets 14:30:05 on that
    // day.
    const auto clock = fnd::Calendar::components(now);
    auto when = fnd::Calendar::components(*parsed);
    when.hour = clock.hour;
    when.minute = clock.minute;
    when.second = clock.second;
    return {dayText, fnd::Calendar::dateFrom(when).timeIntervalSince1970()};
}

// A kind word counts only at the very start of the label; once matched there, its later
// occurrences are cut too. A label that starts with none of them comes back unchanged.
std::string stripTimeKind(const std::string& label) {
    for (const char* word : {"拍摄时间", "当前时间", "自定义"}) {
        const std::string w(word);
        if (label.rfind(w, 0) != 0) continue;
        std::string out;
        std::size_t from = 0;
        for (std::size_t at = label.find(w); at != std::string::npos; at = label.find(w, from)) {
            out.append(label, from, at - from);
            from = at + w.size();
        }
        out.append(label, from, std::string::npos);
        return out;
    }
    return label;
}

std::string tagLine(const std::vector<TagEntry>& tags) {
    if (tags.empty()) return "添加标签";
    std::string line;
    for (const auto& tag : tags) {
        if (!line.empty()) line += ",";
        line.append("#").append(rowText(tag, "TagName")).append("#");
    }
    return line;
}

// A row without the key still takes its place, so three rows may give "1,,3".
std::string joinTexts(const std::vector<std::map<std::string, json::Value>>& rows, const std::string& key) {
    std::string joined;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) joined += ",";
        joined += rowText(rows[i], key);
    }
    return joined;
}

std::vector<ChildRow> preferredFirst(std::vector<ChildRow> rows, const ChildRow& preferred) {
    const std::string id = rowText(preferred, "BabyId");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rowText(rows[i], "BabyId") != id) continue;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        rows.insert(rows.begin(), preferred);
        break;
    }
    return rows;
}

// The bound of 18 digits keeps the number within a signed 64-bit integer, whose maximum has 19.
bool isWholeNumberId(const std::string& id) {
    return !id.empty() && id.size() <= 18 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace composing

// What the toolkit records for tests to read (animations, HUD flashes,
// alerts, table selections and batches, navigation stack changes, ...) kept
// in bounded memory: once 2 x keep records are held, the oldest keep are
// dropped, so a long run's log stays flat while a test (which reads far fewer)
// sees everything it made. Each record has a number that stays valid while it
// is kept. Not thread-safe; each log belongs to its owner's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fnd {

template <typename T>
class RecordLog {
public:
    static constexpr std::size_t kDefaultKeep = 1024;

    explicit RecordLog(std::size_t keep = kDefaultKeep) : keep_(keep > 0 ? keep : 1) {}

    // The record's number.
    std::uint64_t append(T record) {
        if (records_.size() >= 2 * keep_) {
            records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(keep_));
            dropped_ += keep_;
        }
        records_.push_back(std::move(record));
        return dropped_ + records_.size() - 1;
    }
    // None once the record was dropped (or for a number never given).
    T* find(std::uint64_t number) {
        if (number < dropped_ || number - dropped_ >= records_.size()) return nullptr;
        return &records_[static_cast<std::size_t>(number - dropped_)];
    }
    // The records kept, oldest first.
    const std::vector<T>& records() const { return records_; }
    std::vector<T>& records() { return records_; }
    bool empty() const { return records_.empty(); }
    void clear() {
        dropped_ += records_.size();
        records_.clear();
    }

private:
    std::size_t keep_;
    std::uint64_t dropped_ = 0;
    std::vector<T> records_;
};

}  // namespace fnd

// The records the restart test's child stores and the test checks: told apart by their text,
// their pictures being the photo folder's files "<text>-<n>.jpg". Oldest first.
#pragma once

#include <string>
#include <vector>

namespace uploadrestart {

struct Record {
    std::string text;
    std::string babyIds;
    int pictures = 0;
};

inline const std::vector<Record>& records() {
    static const std::vector<Record> r = {
        {"record-A", "12", 2},
        {"record-B", "12,15", 1},  // two children: posted as "addShares"
        {"record-C", "12", 0},     // ready at once, posted while the pictures upload
        {"record-D", "15", 2},
    };
    return r;
}

inline std::string photoFile(const Record& r, int i) {
    return r.text + "-" + std::to_string(i) + ".jpg";
}

}  // namespace uploadrestart

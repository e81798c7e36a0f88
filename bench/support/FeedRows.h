// The parts of the feed rows the record-list benches are made of: a record's pictures, its
// likers and its comments, as the server sends them.
#pragma once

#include <string>
#include <vector>

#include "json/Json.h"

namespace bench {

// `count` pictures of the one loopback address, 225 points high at 300 wide.
inline json::Value feedPictures(int count) {
    json::Value pics = json::Value::array();
    for (int p = 0; p < count; ++p)
        pics.push_back({{"Size150", "http://127.0.0.1/photos/1.jpg"},
                        {"Size300", "http://127.0.0.1/photos/1.jpg"},
                        {"Size800", "http://127.0.0.1/photos/1.jpg"},
                        {"Size300Height", 225}});
    return pics;
}

// `count` likers, members 1002 on.
inline json::Value feedLikes(int count) {
    json::Value likes = json::Value::array();
    for (int l = 0; l < count; ++l)
        likes.push_back({{"UserId", 1002 + l}, {"UserNick", "外婆" + std::to_string(l)}});
    return likes;
}

// `count` comments by member 1002, every second one a reply to member 1001.
inline json::Value feedComments(int count) {
    json::Value comments = json::Value::array();
    for (int c = 0; c < count; ++c)
        comments.push_back({{"CommentId", c + 1},
                            {"UserId", 1002},
                            {"UserNick", "小雨爸爸"},
                            {"ReplyUserId", c % 2 ? 1001 : 0},
                            {"ReplyUserNick", c % 2 ? "小雨妈妈" : ""},
                            {"Content", "太棒了，继续加油！"}});
    return comments;
}

// Rows 0 to `count` - 1 as `row` makes them.
template <typename MakeRow>
std::vector<json::Value> feedRows(int count, const MakeRow& row) {
    std::vector<json::Value> rows;
    for (int i = 0; i < count; ++i) rows.push_back(row(i));
    return rows;
}

}  // namespace bench

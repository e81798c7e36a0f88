// The cut of an answer's long texts: at a character the member sees, never inside one, keys
// and other values untouched, over-long addresses emptied rather than cut.
#include <string>

#include <gtest/gtest.h>

#include "Reusable/NSData+Velmor.h"

namespace {

TEST(AnswerBoundsTest, LongTextsAreCutAtACharacterAndLongAddressesEmptied) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character, 18 bytes
    const std::string accented = "e\u0301";                                   // one character, 3 bytes
    struct Case {
        const char* what;
        std::string text;
        std::string kept;  // with at most 4 characters
    } cases[] = {
        {"short", "abcd", "abcd"},
        {"ASCII", "abcdefgh", "abcd"},
        {"Chinese, 3 bytes a character", "小雨妈妈的长名字", "小雨妈妈"},
        {"a cluster across the bound", "abc" + family + "de", "abc" + family},
        {"combining marks stay with their letter", "abc" + accented + accented, "abc" + accented},
        {"four clusters of many bytes", family + family + family + family, family + family + family + family},
        {"an address within the bound", "http", "http"},
        {"a long address", "https://example.com/photos/1.jpg", ""},
        {"a long address in capitals, after blanks", "  HTTP://EXAMPLE.COM/", ""},
        {"an address inside a text is text", "see https://example.com", "see "},
    };
    for (const auto& c : cases) {
        json::Value value = c.text;
        cutLongTexts(value, 4);
        EXPECT_EQ(value, c.kept) << c.what;
    }

    // At any depth; keys, numbers and the shape stay.
    json::Value answer = {{"Status", 200},
                          {"Result",
                           {{"NickName", "abcdefgh"},
                            {"Feed", json::Value::array({{{"Content", "123456"}, {"Id", 1234567}}})},
                            {"a key longer than four", "ok"}}}};
    cutLongTexts(answer, 4);
    EXPECT_EQ(answer, (json::Value{{"Status", 200},
                                   {"Result",
                                    {{"NickName", "abcd"},
                                     {"Feed", json::Value::array({{{"Content", "1234"}, {"Id", 1234567}}})},
                                     {"a key longer than four", "ok"}}}}));
}

}  // namespace

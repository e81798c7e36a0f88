/*
 * Checks how JSON is read, parsed, written and masked, mostly by feeding small literal values in
 * and comparing what comes out. The accessor checks are driven by one table: each row is stored
 * under a key in a holder object, then read through that key and, where the row has a value,
 * directly as well. Expected results sit beside the input in the row, so a change to a conversion
 * rule shows up there first. The parser, dump and masking tests stand alone and share no state
 * with the table.
 */
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json/Json.h"

namespace {

using json::Value;

// One input and the result expected from each accessor. Rows are filled by position, so a field
// added or moved here shifts the meaning of the whole table; the two container flags come last
// with defaults so that scalar rows can leave them out.
struct AccessorCase {
    const char* name;
    std::optional<Value> value;  // nullopt: the key is missing
    // The four converting results: a missing key, a null or a container falls back to "", 0, 0.0
    // and false, while numbers, booleans and texts are converted to one another where possible.
    std::string text;
    std::int64_t int64;
    double real;
    bool flag;
    // The optional results accept only a value already of the asked kind. The text "12" converts
    // to 12 above but has no optInt, and 3.0 has none either although it is whole; the integer 42
    // does count as a double.
    std::optional<std::string> optText;
    std::optional<std::int64_t> optInt;
    std::optional<double> optReal;
    std::optional<bool> optFlag;
    bool isArray = false;
    bool isObject = false;
};

// The table is built on the first call and lives until the program ends, so the pointers into its
// rows that the test hands on stay valid.
const std::vector<AccessorCase>& accessorCases() {
    using std::nullopt;
    // Doubles are cut toward zero (-2.75 gives -2) and values beyond int64 stop at its maximum
    // (1e300). A text gives the number it starts with after leading spaces: "12abc" gives 12,
    // while "2.5e3x" gives 2 as an integer but 2500 as a double. As a flag, a text is true for a
    // nonzero leading number or for words such as "YES" and "y"; "0x10" reads as 0 and is false.
    static const std::vector<AccessorCase> cases = {
        // name, value, text, int64, double, bool, optString, optInt64, optDouble, optBool
        {"missing", nullopt, "", 0, 0.0, false, nullopt, nullopt, nullopt, nullopt},
        {"null", Value(nullptr), "", 0, 0.0, false, nullopt, nullopt, nullopt, nullopt},
        {"int", Value(42), "42", 42, 42.0, true, nullopt, 42, 42.0, nullopt},
        {"zero", Value(0), "0", 0, 0.0, false, nullopt, 0, 0.0, nullopt},
        {"negative", Value(-7), "-7", -7, -7.0, true, nullopt, -7, -7.0, nullopt},
        {"int64 max", Value(std::numeric_limits<std::int64_t>::max()), "9223372036854775807",
         std::numeric_limits<std::int64_t>::max(), 9223372036854775807.0, true, nullopt,
         std::numeric_limits<std::int64_t>::max(), 9223372036854775807.0, nullopt},
        {"unsigned beyond int64", Value(std::uint64_t{18446744073709551615u}), "18446744073709551615",
         std::numeric_limits<std::int64_t>::max(), 18446744073709551615.0, true, nullopt, nullopt,
         18446744073709551615.0, nullopt},
        {"double", Value(2.5), "2.5", 2, 2.5, true, nullopt, nullopt, 2.5, nullopt},
        {"negative double", Value(-2.75), "-2.75", -2, -2.75, true, nullopt, nullopt, -2.75, nullopt},
        {"integral double", Value(3.0), "3", 3, 3.0, true, nullopt, nullopt, 3.0, nullopt},
        {"short double", Value(0.1), "0.1", 0, 0.1, true, nullopt, nullopt, 0.1, nullopt},
        {"huge double", Value(1e300), "1e+300", std::numeric_limits<std::int64_t>::max(), 1e300, true,
         nullopt, nullopt, 1e300, nullopt},
        {"true", Value(true), "1", 1, 1.0, true, nullopt, nullopt, nullopt, true},
        {"false", Value(false), "0", 0, 0.0, false, nullopt, nullopt, nullopt, false},
        {"decimal text", Value("12"), "12", 12, 12.0, true, "12", nullopt, nullopt, nullopt},
        {"text with tail", Value("12abc"), "12abc", 12, 12.0, true, "12abc", nullopt, nullopt, nullopt},
        {"letters", Value("abc"), "abc", 0, 0.0, false, "abc", nullopt, nullopt, nullopt},
        {"empty text", Value(""), "", 0, 0.0, false, "", nullopt, nullopt, nullopt},
        {"spaced text", Value(" \t 42"), " \t 42", 42, 42.0, true, " \t 42", nullopt, nullopt, nullopt},
        {"ideographic space",
         Value("\u3000"
               "5"),
         "\u3000"
         "5",
         5, 5.0, true,
         "\u3000"
         "5",
         nullopt, nullopt, nullopt},
        {"negative text", Value("-15"), "-15", -15, -15.0, true, "-15", nullopt, nullopt, nullopt},
        {"decimal fraction text", Value("3.75"), "3.75", 3, 3.75, true, "3.75", nullopt, nullopt, nullopt},
        {"exponent text", Value("2.5e3x"), "2.5e3x", 2, 2500.0, true, "2.5e3x", nullopt, nullopt, nullopt},
        {"huge integer text", Value("99999999999999999999"), "99999999999999999999",
         std::numeric_limits<std::int64_t>::max(), 1e20, true, "99999999999999999999", nullopt, nullopt,
         nullopt},
        {"hex text", Value("0x10"), "0x10", 0, 0.0, false, "0x10", nullopt, nullopt, nullopt},
        {"text zero", Value("0"), "0", 0, 0.0, false, "0", nullopt, nullopt, nullopt},
        {"text true", Value("true"), "true", 0, 0.0, true, "true", nullopt, nullopt, nullopt},
        {"text YES", Value("YES"), "YES", 0, 0.0, true, "YES", nullopt, nullopt, nullopt},
        {"text y", Value("y"), "y", 0, 0.0, true, "y", nullopt, nullopt, nullopt},
        {"text no", Value("no"), "no", 0, 0.0, false, "no", nullopt, nullopt, nullopt},
        {"text false", Value("false"), "false", 0, 0.0, false, "false", nullopt, nullopt, nullopt},
        {"text zeros then digit", Value(" -007"), " -007", -7, -7.0, true, " -007", nullopt, nullopt,
         nullopt},
        {"array", Value::array({1, 2}), "", 0, 0.0, false, nullopt, nullopt, nullopt, nullopt, true, false},
        {"object", Value::object({{"a", 1}}), "", 0, 0.0, false, nullopt, nullopt, nullopt, nullopt, false,
         true},
    };
    return cases;
}

// Runs one row through both forms of the accessors. A failed ASSERT leaves just this function, so
// the caller's loop still goes on to the remaining rows.
void expectCase(const AccessorCase& c, const Value& holder, const Value* direct) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(json::getString(holder, "k"), c.text);
    EXPECT_EQ(json::getInt64(holder, "k"), c.int64);
    EXPECT_DOUBLE_EQ(json::getDouble(holder, "k"), c.real);
    EXPECT_EQ(json::getBool(holder, "k"), c.flag);
    EXPECT_EQ(json::optString(holder, "k"), c.optText);
    EXPECT_EQ(json::optInt64(holder, "k"), c.optInt);
    EXPECT_EQ(json::optDouble(holder, "k"), c.optReal);
    EXPECT_EQ(json::optBool(holder, "k"), c.optFlag);
    // A value of another kind must still give a real, empty container, which lets callers loop
    // over the result without a check; the pointer forms further down are what tell "absent" from
    // "empty".
    const Value& array = json::getArray(holder, "k");
    const Value& object = json::getObject(holder, "k");
    ASSERT_TRUE(array.is_array());
    ASSERT_TRUE(object.is_object());
    // The sizes belong to the table's two container rows: [1, 2] has two elements and {"a": 1} has
    // one member.
    EXPECT_EQ(array.size(), c.isArray ? 2u : 0u);
    EXPECT_EQ(object.size(), c.isObject ? 1u : 0u);
    EXPECT_EQ(json::optArray(holder, "k") != nullptr, c.isArray);
    EXPECT_EQ(json::optObject(holder, "k") != nullptr, c.isObject);

    // The row for a missing key has no value that could be read directly.
    if (direct == nullptr) return;
    EXPECT_EQ(json::getString(*direct), c.text);
    EXPECT_EQ(json::getInt64(*direct), c.int64);
    EXPECT_DOUBLE_EQ(json::getDouble(*direct), c.real);
    EXPECT_EQ(json::getBool(*direct), c.flag);
    EXPECT_EQ(json::optString(*direct), c.optText);
    EXPECT_EQ(json::optInt64(*direct), c.optInt);
    EXPECT_EQ(json::optDouble(*direct), c.optReal);
    EXPECT_EQ(json::optBool(*direct), c.optFlag);
    EXPECT_EQ(json::getArray(*direct).size(), c.isArray ? 2u : 0u);
    EXPECT_EQ(json::getObject(*direct).size(), c.isObject ? 1u : 0u);
    EXPECT_EQ(json::optArray(*direct) != nullptr, c.isArray);
    EXPECT_EQ(json::optObject(*direct) != nullptr, c.isObject);
}

TEST(JsonAccessors, EveryAccessorOnEveryKindOfValue) {
    for (const auto& c : accessorCases()) {
        Value holder = Value::object();
        // The "missing" row leaves the holder empty while the "null" row stores a null under the
        // key, so both ways of having nothing are covered.
        if (c.value) holder["k"] = *c.value;
        expectCase(c, holder, c.value ? &*c.value : nullptr);
    }
}

TEST(JsonAccessors, KeyedAccessorsOnNonObjectsFindNothing) {
    // The text "k" equals the key and the array holds an object with that key, so a lookup that
    // compares texts or descends into elements would be caught.
    for (const Value& notObject :
         {Value(nullptr), Value(3), Value("k"), Value::array({Value::object({{"k", 1}})})}) {
        SCOPED_TRACE(notObject.dump());
        EXPECT_EQ(json::getString(notObject, "k"), "");
        EXPECT_EQ(json::getInt64(notObject, "k"), 0);
        EXPECT_FALSE(json::getBool(notObject, "k"));
        EXPECT_TRUE(json::getObject(notObject, "k").empty());
        EXPECT_EQ(json::member(notObject, "k"), nullptr);
        EXPECT_FALSE(json::optInt64(notObject, "k"));
    }
}

// Numbers and flags may arrive as texts or as numbers, even within one list: the Ids 1 and "2"
// must both come out as integers.
TEST(JsonAccessors, ReadsAServerAnswer) {
    auto parsed = json::parse(R"({"Status": 200, "Result": {"BabyId": "1024", "Name": "Ann", "Flag": "1",
        "List": [{"Id": 1}, {"Id": "2"}]}})");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    const Value& v = *parsed;
    EXPECT_EQ(json::getString(v, "Status"), "200");
    const Value& result = json::getObject(v, "Result");
    EXPECT_EQ(json::getInt64(result, "BabyId"), 1024);
    EXPECT_TRUE(json::getBool(result, "Flag"));
    std::vector<std::int64_t> ids;
    for (const auto& item : json::getArray(result, "List")) ids.push_back(json::getInt64(item, "Id"));
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2}));
}

TEST(JsonParse, AcceptsDocumentsAndFragmentsOnlyWhenAsked) {
    EXPECT_TRUE(json::parse("{}").ok());
    EXPECT_TRUE(json::parse(" [1, 2] \n").ok());
    for (const char* fragment : {"12", "\"text\"", "true", "null", " 2.5 "}) {
        SCOPED_TRACE(fragment);
        auto strict = json::parse(fragment);
        ASSERT_FALSE(strict.ok());
        EXPECT_EQ(strict.error().domain, json::kErrorDomain);
        EXPECT_EQ(strict.error().code, json::kErrorCodeInvalid);
        auto lenient = json::parse(fragment, json::ParseOptions::AllowFragments);
        ASSERT_TRUE(lenient.ok()) << lenient.error().message;
    }
    // Dereferenced without a check because the loop has already shown that this same text parses.
    EXPECT_EQ(json::getInt64(*json::parse("12", json::ParseOptions::AllowFragments)), 12);
}

TEST(JsonParse, MalformedInputGivesAnErrorValue) {
    // The brackets balance, so nesting one level too deep is the sole reason to refuse this text.
    const std::string deep = std::string(json::kMaxDepth + 1, '[') + std::string(json::kMaxDepth + 1, ']');
    // The entry with the NUL passes its length, 7, explicitly; built from the bare literal, the
    // string would stop at "[1" and test an unclosed array instead.
    const std::vector<std::string> bad = {
        "",
        "   ",
        "{",
        "{\"a\":}",
        "[1,]",
        "{\"a\": 1} trailing",
        "<html>error</html>",
        "{'a': 1}",
        "[\"\xff\xfe\"]",            // invalid UTF-8 inside a text
        "[\"\xc3\"]",                // truncated sequence
        "[\"\\ud800\"]",             // lone surrogate escape
        std::string("[1\0, 2]", 7),  // NUL byte
        deep,
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text.substr(0, 40));
        // Fragments are allowed here so that no text is refused merely for not being an object or
        // array.
        auto r = json::parse(text, json::ParseOptions::AllowFragments);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().domain, json::kErrorDomain);
        EXPECT_FALSE(r.error().message.empty());
        EXPECT_EQ(r.error().message.find("json.exception"), std::string::npos);
    }
    // Exactly the maximum depth still parses, so the limit is inclusive.
    const std::string okDepth = std::string(json::kMaxDepth, '[') + std::string(json::kMaxDepth, ']');
    EXPECT_TRUE(json::parse(okDepth).ok());
    EXPECT_TRUE(json::parse("[\"]]]]{{{\"]").ok());  // brackets inside texts do not count as nesting
}

TEST(JsonDump, NeverThrowsOnInvalidUtf8) {
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \xff escape. The one bad byte comes out as the three bytes of U+FFFD.
    Value v = {{"name", std::string("a\xff"
                                    "b")}};
    EXPECT_EQ(json::dump(v),
              "{\"name\":\"a\xef\xbf\xbd"
              "b\"}");
}

// Keys match whatever their case, and the value is replaced whole whatever its type: the number
// under "PWD" and the object under "auth" both become "***".
TEST(JsonMask, MasksAuthAndPwdAtAnyDepth) {
    auto parsed = json::parse(R"({
        "Auth": "tok-1", "User": "ann",
        "Data": {"Pwd": "secret-2", "auth": {"nested": "tok-3"}, "Keep": "visible"},
        "List": [{"Auth": "tok-4"}, [{"PWD": 5}], "Auth"]
    })");
    ASSERT_TRUE(parsed.ok());
    const Value m = json::masked(*parsed);
    EXPECT_EQ(m["Auth"], "***");
    EXPECT_EQ(m["User"], "ann");
    EXPECT_EQ(m["Data"]["Pwd"], "***");
    EXPECT_EQ(m["Data"]["auth"], "***");
    EXPECT_EQ(m["Data"]["Keep"], "visible");
    EXPECT_EQ(m["List"][0]["Auth"], "***");
    EXPECT_EQ(m["List"][1][0]["PWD"], "***");
    EXPECT_EQ(m["List"][2], "Auth");  // a text that says "Auth" is not a key
    // The original stays untouched.
    EXPECT_EQ((*parsed)["Data"]["Pwd"], "secret-2");

    // Searching the finished line also covers "tok-3", which sits under a key that is not itself
    // masked and must vanish with its parent.
    const std::string line = json::maskedDump(*parsed);
    for (const char* secret : {"tok-1", "secret-2", "tok-3", "tok-4"}) {
        EXPECT_EQ(line.find(secret), std::string::npos) << secret;
    }
    // Guards against a dump that passes the checks above by being empty or masking everything.
    EXPECT_NE(line.find("visible"), std::string::npos);
}

}  // namespace

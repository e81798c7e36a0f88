// The query language: comparisons (== = != <> < <= > >=, CONTAINS, BEGINSWITH, ENDSWITH,
// HASELEMENT; [c] for ASCII case-insensitive), AND/&&, OR/||, NOT/!, parentheses, key paths
// through to-one links ("share.status"), literals (numbers, 'text', "text", true/false, nil)
// and %@ placeholders filled from the argument list. HASELEMENT tests a comma-separated text
// for one exact element ("12,345" HASELEMENT 345 holds, HASELEMENT 34 does not).
// A parsed predicate is immutable and may be shared between threads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/Value.h"
#include "foundation/Result.h"

namespace db {

class Object;

namespace detail {
struct PredicateNode;
}

class Predicate {
public:
    // Parses `text`. Any input gives a predicate or an InvalidPredicate error, never a crash.
    [[nodiscard]] static fnd::Result<Predicate> parse(std::string_view text);

    const std::string& text() const { return text_; }
    std::size_t argumentCount() const { return argumentCount_; }
    const detail::PredicateNode& root() const { return *root_; }

    // Evaluates against an object in memory (stored or not), following its links.
    [[nodiscard]] fnd::Result<bool> evaluate(const Object& object, const std::vector<Value>& arguments) const;

private:
    std::string text_;
    std::shared_ptr<const detail::PredicateNode> root_;
    std::size_t argumentCount_ = 0;
};

namespace detail {

enum class CompareOp {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Contains,
    BeginsWith,
    EndsWith,
    HasElement
};

struct Operand {
    enum class Kind { KeyPath, Literal, Argument } kind = Kind::Literal;
    std::vector<std::string> path;  // KeyPath
    Value literal;                  // Literal
    std::size_t argument = 0;       // Argument
};

struct PredicateNode {
    enum class Kind { And, Or, Not, Compare, True, False } kind = Kind::True;
    std::vector<std::shared_ptr<const PredicateNode>> children;  // And, Or (2), Not (1)
    CompareOp op = CompareOp::Equal;
    bool caseInsensitive = false;
    Operand lhs, rhs;
};

// The comparisons shared by the in-memory evaluator and the tests of the SQL form.
bool compareValues(const Value& a, CompareOp op, const Value& b, bool caseInsensitive);

}  // namespace detail
}  // namespace db

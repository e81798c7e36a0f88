/*
 * Turns query text into a tree of conditions and evaluates that tree against one object in memory.
 * Predicate::parse runs the tokenizer, then a recursive-descent parser, and keeps the root node, a
 * copy of the text and the number of placeholders. Predicate::evaluate checks the arguments
 * against that number, then walks the tree; a comparison reads its two operands from literals,
 * arguments or property paths and hands them to compareValues. Syntax errors surface at parse
 * time, while property names are looked up in the object's schema only during evaluation.
 */
#include "db/Predicate.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "db/Errors.h"
#include "db/Object.h"

namespace db {
namespace detail {
namespace {

// Bounds the parser's recursion, not the length of a chain of ANDs or ORs. A pair of parentheses
// costs four levels (parseOr, parseAnd, parseNot, parsePrimary) and a NOT costs one. So 15 nested
// pairs parse, while a 16th reaches parseNot at depth 66 and fails.
constexpr int kMaxDepth = 64;
// Counted in bytes; a text of exactly 65536 still passes.
constexpr std::size_t kMaxLength = 64 * 1024;

// Words such as AND, CONTAINS and NULL have no kind of their own. They arrive as Ident, and the
// parser recognises them by spelling.
enum class Tok {
    End,
    Ident,
    Number,
    String,
    Argument,
    LParen,
    RParen,
    Dot,
    Op,
    AndOp,
    OrOp,
    NotOp,
    Modifier
};

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier, string contents, operator spelling, modifier letters
    // Set for Number tokens only: an int64 when the digits fit one, otherwise a double.
    Value number;
    std::size_t at = 0;
};

// The cast to unsigned char is needed because std::toupper is undefined for negative values other
// than EOF, and bytes above 127 are negative where char is signed.
std::string upper(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

// Folds A to Z byte by byte, so UTF-8 sequences pass through intact and the result does not depend
// on the locale. Accented letters that differ only in case therefore stay different under the c
// modifier.
std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (auto& c : r) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return r;
}

// Quotes at most the first 200 bytes of the query to keep the message short; the position still
// counts from the start of the full text.
fnd::Error syntax(std::string_view text, std::size_t at, const std::string& what) {
    return makeError(ErrorCode::InvalidPredicate, "cannot parse query \"" + std::string(text.substr(0, 200)) +
                                                      std::string("\" at ") + std::to_string(at) + ": " +
                                                      what);
}

// Each pass skips one space, appends one token or returns an error. The list closes with an End
// token, so it is never empty, and Parser::peek and Parser::take rely on that.
fnd::Result<std::vector<Token>> tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        Token t;
        t.at = i;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
            t.kind = Tok::Ident;
            t.text = std::string(s.substr(i, j - i));
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   ((c == '-' || c == '+') && i + 1 < s.size() &&
                    std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            // A sign directly before a digit belongs to the number, so "1-2" gives the two tokens
            // 1 and -2. Inside a number a sign is taken only right after e, as in 1e-5.
            std::size_t j = i + 1;
            bool real = false;
            while (j < s.size() &&
                   (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.' || s[j] == 'e' ||
                    s[j] == 'E' || ((s[j] == '-' || s[j] == '+') && (s[j - 1] == 'e' || s[j - 1] == 'E')))) {
                if (s[j] == '.' || s[j] == 'e' || s[j] == 'E') real = true;
                ++j;
            }
            std::string num(s.substr(i, j - i));
            // std::from_chars accepts a leading minus but not a leading plus.
            if (num[0] == '+') num.erase(0, 1);
            t.kind = Tok::Number;
            if (!real) {
                std::int64_t v = 0;
                auto r = std::from_chars(num.data(), num.data() + num.size(), v);
                // An integer too large for int64 is not an error: 9223372036854775808 fails here
                // and is read again below as a double.
                if (r.ec != std::errc() || r.ptr != num.data() + num.size()) {
                    real = true;
                } else {
                    t.number = v;
                }
            }
            if (real) {
                double d = 0;
                auto r = std::from_chars(num.data(), num.data() + num.size(), d);
                // The end pointer must reach the end of the text, or a number read only in part
                // would pass: "1.2.3" is scanned as one piece, but the conversion stops after 1.2.
                if (r.ec != std::errc() || r.ptr != num.data() + num.size() || !std::isfinite(d)) {
                    return syntax(s, i, "bad number");
                }
                t.number = d;
            }
            i = j;
        } else if (c == '\'' || c == '"') {
            std::size_t j = i + 1;
            std::string v;
            bool closed = false;
            while (j < s.size()) {
                // A backslash makes n a newline and t a tab; before another character it yields
                // that character, so \' does not close a text opened with '. A backslash that ends
                // the query is kept as it is, and the text is then reported as unterminated.
                if (s[j] == '\\' && j + 1 < s.size()) {
                    const char e = s[j + 1];
                    v.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
                    j += 2;
                } else if (s[j] == c) {
                    closed = true;
                    ++j;
                    break;
                } else {
                    v.push_back(s[j++]);
                }
            }
            if (!closed) return syntax(s, i, "unterminated text");
            t.kind = Tok::String;
            t.text = std::move(v);
            i = j;
        } else if (c == '%') {
            // %@ and the printf-style spellings the callers use for numbers (%d, %ld, %lld, %f).
            std::size_t j = i + 1;
            while (j < s.size() && s[j] == 'l') ++j;
            // The letter is dropped: %@ and %lld give the same token, and the argument's type is
            // not checked against it. Arguments are matched by position alone.
            if (j < s.size() && std::string_view("@difuq").find(s[j]) != std::string_view::npos) {
                t.kind = Tok::Argument;
                i = j + 1;
            } else {
                return syntax(s, i, "unknown placeholder");
            }
        } else if (c == '(') {
            t.kind = Tok::LParen;
            ++i;
        } else if (c == ')') {
            t.kind = Tok::RParen;
            ++i;
        } else if (c == '.') {
            t.kind = Tok::Dot;
            ++i;
        } else if (c == '[') {
            std::size_t j = s.find(']', i);
            if (j == std::string_view::npos) return syntax(s, i, "unterminated modifier");
            t.kind = Tok::Modifier;
            // Lowercased so that [C] equals [c]. The letters are checked later in parsePrimary,
            // and spaces are kept, so "[ c]" is rejected there.
            t.text = lowerAscii(s.substr(i + 1, j - i - 1));
            i = j + 1;
        } else if (c == '&' && i + 1 < s.size() && s[i + 1] == '&') {
            t.kind = Tok::AndOp;
            i += 2;
        } else if (c == '|' && i + 1 < s.size() && s[i + 1] == '|') {
            t.kind = Tok::OrOp;
            i += 2;
        } else if (c == '!' && !(i + 1 < s.size() && s[i + 1] == '=')) {
            // A ! followed by = does not come here; it falls through to the operator branch below.
            t.kind = Tok::NotOp;
            ++i;
        } else if (std::string_view("=!<>").find(c) != std::string_view::npos) {
            std::size_t j = i + 1;
            // Takes a second =, < or > greedily, so =<, => and <> are single tokens. A pair with
            // no meaning, such as ><, also becomes an Op and is rejected by parsePrimary.
            if (j < s.size() && std::string_view("=<>").find(s[j]) != std::string_view::npos) ++j;
            t.kind = Tok::Op;
            t.text = std::string(s.substr(i, j - i));
            i = j;
        } else {
            return syntax(s, i, std::string("unexpected character"));
        }
        out.push_back(std::move(t));
    }
    Token end;
    // Errors about something missing at the end of the query point just past its last character.
    end.at = s.size();
    out.push_back(end);
    return out;
}

// Looks one token ahead; each parse method consumes its own construct and leaves the next token
// unread. The text is held as a view for error messages, so it must outlive the parser. Call
// parseAll once, and read arguments() only after it.
class Parser {
public:
    Parser(std::string_view text, std::vector<Token> tokens) : text_(text), toks_(std::move(tokens)) {}

    fnd::Result<std::shared_ptr<const PredicateNode>> parseAll() {
        auto r = parseOr(0);
        if (!r.ok()) return r;
        // Without this check "a == 1 b == 2" would parse as its first condition and the rest would
        // be dropped.
        if (peek().kind != Tok::End) return syntax(text_, peek().at, "unexpected text after the condition");
        return r;
    }
    std::size_t arguments() const { return arguments_; }

private:
    using NodeResult = fnd::Result<std::shared_ptr<const PredicateNode>>;

    const Token& peek() const { return toks_[pos_]; }
    // Stays on the End token instead of moving past it, so peek remains in range however often an
    // operand or operator is sought at the end of the text.
    const Token& take() { return toks_[pos_ < toks_.size() - 1 ? pos_++ : pos_]; }
    bool isWord(const Token& t, const char* w) const { return t.kind == Tok::Ident && upper(t.text) == w; }

    NodeResult binary(PredicateNode::Kind kind, std::shared_ptr<const PredicateNode> a,
                      std::shared_ptr<const PredicateNode> b) {
        auto n = std::make_shared<PredicateNode>();
        n->kind = kind;
        n->children = {std::move(a), std::move(b)};
        return std::shared_ptr<const PredicateNode>(n);
    }

    // The loosest level. Calling parseAnd for both sides makes AND bind tighter: "a == 1 OR b == 2
    // AND c == 3" becomes Or(a, And(b, c)). A chain groups to the left, so "x OR y OR z" becomes
    // Or(Or(x, y), z).
    NodeResult parseOr(int depth) {
        if (depth > kMaxDepth) return syntax(text_, peek().at, "nested too deeply");
        auto left = parseAnd(depth + 1);
        if (!left.ok()) return left;
        auto node = std::move(left).value();
        while (peek().kind == Tok::OrOp || isWord(peek(), "OR")) {
            take();
            auto right = parseAnd(depth + 1);
            if (!right.ok()) return right;
            node = binary(PredicateNode::Kind::Or, node, std::move(right).value()).value();
        }
        return node;
    }

    NodeResult parseAnd(int depth) {
        auto left = parseNot(depth + 1);
        if (!left.ok()) return left;
        auto node = std::move(left).value();
        while (peek().kind == Tok::AndOp || isWord(peek(), "AND")) {
            take();
            auto right = parseNot(depth + 1);
            if (!right.ok()) return right;
            node = binary(PredicateNode::Kind::And, node, std::move(right).value()).value();
        }
        return node;
    }

    // Binds tighter than AND but covers a whole comparison: "NOT a == 1 AND b == 2" is And(Not(a
    // == 1), b == 2). It calls itself, so NOT may be repeated, and the depth check here is what
    // limits such a run.
    NodeResult parseNot(int depth) {
        if (depth > kMaxDepth) return syntax(text_, peek().at, "nested too deeply");
        if (peek().kind == Tok::NotOp || isWord(peek(), "NOT")) {
            take();
            auto inner = parseNot(depth + 1);
            if (!inner.ok()) return inner;
            auto n = std::make_shared<PredicateNode>();
            n->kind = PredicateNode::Kind::Not;
            n->children = {std::move(inner).value()};
            return std::shared_ptr<const PredicateNode>(n);
        }
        return parsePrimary(depth + 1);
    }

    NodeResult parsePrimary(int depth) {
        if (peek().kind == Tok::LParen) {
            take();
            auto inner = parseOr(depth + 1);
            if (!inner.ok()) return inner;
            if (peek().kind != Tok::RParen) return syntax(text_, peek().at, "missing )");
            take();
            // Parentheses leave no node behind; the grouping survives only in the shape of the
            // tree.
            return inner;
        }
        if (isWord(peek(), "TRUEPREDICATE") || isWord(peek(), "FALSEPREDICATE")) {
            auto n = std::make_shared<PredicateNode>();
            // take() both consumes the word and picks the kind, so it must run exactly once here.
            n->kind =
                isWord(take(), "TRUEPREDICATE") ? PredicateNode::Kind::True : PredicateNode::Kind::False;
            return std::shared_ptr<const PredicateNode>(n);
        }
        auto n = std::make_shared<PredicateNode>();
        n->kind = PredicateNode::Kind::Compare;
        // Either side may be any operand, so "5 < age" is as valid as "age > 5".
        auto lhs = parseOperand();
        if (!lhs.ok()) return lhs.takeError();
        n->lhs = std::move(lhs).value();
        // The reference stays valid through the later take() calls, since the token list does not
        // change after construction.
        const Token& opTok = take();
        if (opTok.kind == Tok::Op) {
            const std::string& o = opTok.text;
            if (o == "==" || o == "=")
                n->op = CompareOp::Equal;
            else if (o == "!=" || o == "<>")
                n->op = CompareOp::NotEqual;
            else if (o == "<")
                n->op = CompareOp::Less;
            else if (o == "<=" || o == "=<")
                n->op = CompareOp::LessEqual;
            else if (o == ">")
                n->op = CompareOp::Greater;
            else if (o == ">=" || o == "=>")
                n->op = CompareOp::GreaterEqual;
            else
                return syntax(text_, opTok.at, "unknown operator " + o);
        } else if (isWord(opTok, "CONTAINS")) {
            n->op = CompareOp::Contains;
        } else if (isWord(opTok, "BEGINSWITH")) {
            n->op = CompareOp::BeginsWith;
        } else if (isWord(opTok, "ENDSWITH")) {
            n->op = CompareOp::EndsWith;
        } else if (isWord(opTok, "HASELEMENT")) {
            n->op = CompareOp::HasElement;
        } else {
            return syntax(text_, opTok.at, "expected an operator");
        }
        if (peek().kind == Tok::Modifier) {
            const std::string m = take().text;
            // Accepts any mix of c and d, including an empty []. Only c is recorded in the node; d
            // has no effect on the comparison.
            if (m.find_first_not_of("cd") != std::string::npos)
                return syntax(text_, opTok.at, "unknown modifier");
            n->caseInsensitive = m.find('c') != std::string::npos;
        }
        auto rhs = parseOperand();
        if (!rhs.ok()) return rhs.takeError();
        n->rhs = std::move(rhs).value();
        return std::shared_ptr<const PredicateNode>(n);
    }

    fnd::Result<Operand> parseOperand() {
        const Token& t = take();
        Operand o;
        switch (t.kind) {
            case Tok::Number:
                o.kind = Operand::Kind::Literal;
                o.literal = t.number;
                return o;
            case Tok::String:
                o.kind = Operand::Kind::Literal;
                o.literal = t.text;
                return o;
            case Tok::Argument:
                o.kind = Operand::Kind::Argument;
                // Placeholders are numbered from 0 in the order they appear in the text, because
                // the left operand is parsed before the right. The final count is the number of
                // arguments evaluate demands.
                o.argument = arguments_++;
                return o;
            case Tok::Ident: {
                const std::string u = upper(t.text);
                if (u == "TRUE" || u == "YES" || u == "FALSE" || u == "NO") {
                    o.kind = Operand::Kind::Literal;
                    o.literal = (u == "TRUE" || u == "YES");
                    return o;
                }
                if (u == "NIL" || u == "NULL") {
                    o.kind = Operand::Kind::Literal;
                    o.literal = std::monostate{};
                    return o;
                }
                static const char* reserved[] = {"AND",        "OR",       "NOT",       "CONTAINS",
                                                 "BEGINSWITH", "ENDSWITH", "HASELEMENT"};
                // Makes "AND == 1" an error at the word itself instead of a path to a property of
                // that name. Only the first name of a path is checked; after a dot these words are
                // ordinary property names.
                for (const char* r : reserved) {
                    if (u == r) return syntax(text_, t.at, "expected a value or a key path");
                }
                o.kind = Operand::Kind::KeyPath;
                o.path.push_back(t.text);
                while (peek().kind == Tok::Dot) {
                    take();
                    const Token& part = take();
                    if (part.kind != Tok::Ident)
                        return syntax(text_, part.at, "expected a property name after .");
                    // Checked before the push, so a path holds at most eight names.
                    if (o.path.size() >= 8) return syntax(text_, part.at, "key path too long");
                    o.path.push_back(part.text);
                }
                return o;
            }
            default:
                return syntax(text_, t.at, "expected a value or a key path");
        }
    }

    std::string_view text_;
    std::vector<Token> toks_;
    std::size_t pos_ = 0;
    std::size_t arguments_ = 0;
};

bool isNumeric(const Value& v) {
    return std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v) ||
           std::holds_alternative<bool>(v) || std::holds_alternative<fnd::Date>(v);
}

// Integers become decimal text so that a text property can be searched for a number. Other kinds
// give an empty string, so callers must test the type themselves.
std::string asText(const Value& v) {
    if (auto p = std::get_if<std::string>(&v)) return *p;
    if (auto p = std::get_if<std::int64_t>(&v)) return std::to_string(*p);
    return {};
}

// Three-way comparison; nullopt when the two cannot be ordered.
std::optional<int> order(const Value& a, const Value& b, bool ci) {
    if (isNumeric(a) && isNumeric(b)) {
        if (std::holds_alternative<std::int64_t>(a) && std::holds_alternative<std::int64_t>(b)) {
            // Two integers are compared exactly. As doubles, 9007199254740993 and 9007199254740992
            // would round to the same value and compare equal.
            const auto x = std::get<std::int64_t>(a), y = std::get<std::int64_t>(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = toDouble(a), y = toDouble(b);
        if (std::isnan(x) || std::isnan(y)) return std::nullopt;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (std::holds_alternative<std::string>(a) && std::holds_alternative<std::string>(b)) {
        // Compares bytes, not a language's alphabetical order, so "Z" sorts before "a" unless ci
        // folds both sides.
        const int c = ci ? lowerAscii(std::get<std::string>(a)).compare(lowerAscii(std::get<std::string>(b)))
                         : std::get<std::string>(a).compare(std::get<std::string>(b));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (std::holds_alternative<Bytes>(a) && std::holds_alternative<Bytes>(b)) {
        const auto& x = std::get<Bytes>(a);
        const auto& y = std::get<Bytes>(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return std::nullopt;
}

}  // namespace

// Never fails: a pair of values the operator cannot handle gives false, or true for NotEqual.
bool compareValues(const Value& a, CompareOp op, const Value& b, bool ci) {
    switch (op) {
        case CompareOp::Equal:
        case CompareOp::NotEqual: {
            bool eq;
            if (isNull(a) || isNull(b)) {
                // Null equals only null. NotEqual is the exact opposite of Equal, so null != 5 is
                // true, and so is a text compared with a number.
                eq = isNull(a) && isNull(b);
            } else {
                auto o = order(a, b, ci);
                eq = o && *o == 0;
            }
            return op == CompareOp::Equal ? eq : !eq;
        }
        case CompareOp::Less:
        case CompareOp::LessEqual:
        case CompareOp::Greater:
        case CompareOp::GreaterEqual: {
            auto o = order(a, b, ci);
            // A null or mismatched value fails all four orderings: for a null x, both "x < 5" and
            // "x >= 5" are false, while "NOT x < 5" is true.
            if (!o) return false;
            if (op == CompareOp::Less) return *o < 0;
            if (op == CompareOp::LessEqual) return *o <= 0;
            if (op == CompareOp::Greater) return *o > 0;
            return *o >= 0;
        }
        case CompareOp::Contains:
        case CompareOp::BeginsWith:
        case CompareOp::EndsWith: {
            if (!std::holds_alternative<std::string>(a) || isNull(b)) return false;
            std::string hay = std::get<std::string>(a);
            std::string needle = asText(b);
            // asText gave an empty needle for other types, and an empty needle is found in every
            // text, so those types must be turned away before the search.
            if (!std::holds_alternative<std::string>(b) && !std::holds_alternative<std::int64_t>(b))
                return false;
            if (ci) {
                hay = lowerAscii(hay);
                needle = lowerAscii(needle);
            }
            if (op == CompareOp::Contains) return hay.find(needle) != std::string::npos;
            if (op == CompareOp::BeginsWith) return hay.compare(0, needle.size(), needle) == 0;
            // The size test comes first: with a needle longer than the text the subtraction would
            // wrap around and compare would throw.
            return hay.size() >= needle.size() &&
                   hay.compare(hay.size() - needle.size(), needle.size(), needle) == 0;
        }
        case CompareOp::HasElement: {
            if (!std::holds_alternative<std::string>(a)) return false;
            if (!std::holds_alternative<std::string>(b) && !std::holds_alternative<std::int64_t>(b))
                return false;
            const std::string needle = asText(b);
            // An element cannot be empty or hold the separator. Without this test "1,2" would
            // match as a run of two elements in "1,2,3".
            if (needle.empty() || needle.find(',') != std::string::npos) return false;
            // Commas around both sides force whole-element matches: for "12,3" the search runs in
            // ",12,3,", where ",3," is found but ",2," is not. Spaces are not trimmed, so "1, 2"
            // has no element "2".
            const std::string list = "," + std::get<std::string>(a) + ",";
            return list.find("," + needle + ",") != std::string::npos;
        }
    }
    return false;
}

namespace {

fnd::Result<Value> operandValue(const Operand& o, const Object& object, const std::vector<Value>& args) {
    switch (o.kind) {
        case Operand::Kind::Literal:
            return o.literal;
        case Operand::Kind::Argument:
            // Not range-checked here; the count test in Predicate::evaluate keeps the index valid.
            return args[o.argument];
        case Operand::Kind::KeyPath: {
            // The object must already be owned by a shared_ptr, or shared_from_this throws.
            // Holding a shared_ptr also keeps each link target alive while its properties are
            // read.
            std::shared_ptr<const Object> current = object.shared_from_this();
            for (std::size_t i = 0; i < o.path.size(); ++i) {
                const auto& schema = current->objectSchema();
                auto idx = schema.indexOf(o.path[i]);
                if (!idx) {
                    return makeError(ErrorCode::InvalidPredicate,
                                     "type " + schema.name() + " has no property " + o.path[i]);
                }
                const auto& p = schema.property(*idx);
                const bool last = i + 1 == o.path.size();
                if (p.type == PropertyType::List) {
                    return makeError(ErrorCode::InvalidPredicate, "list " + p.name + " cannot be compared");
                }
                if (p.type == PropertyType::Link) {
                    auto target = current->link(p.name);
                    if (last) {
                        // A path ending in a link yields 1 when the target exists and null
                        // otherwise, which is what makes "owner == nil" and "owner != nil" work.
                        return target ? Value(std::int64_t{1}) : Value(std::monostate{});
                    }
                    // An empty link in mid-path makes the whole path null, not an error. The names
                    // after it are then not looked up.
                    if (!target) return Value(std::monostate{});
                    current = target;
                    continue;
                }
                if (!last) return makeError(ErrorCode::InvalidPredicate, p.name + " is not a link");
                return current->value(p.name);
            }
            return Value(std::monostate{});
        }
    }
    return Value(std::monostate{});
}

// The first error found on the way down is returned unchanged and ends the walk.
fnd::Result<bool> evaluateNode(const PredicateNode& n, const Object& object, const std::vector<Value>& args) {
    switch (n.kind) {
        case PredicateNode::Kind::True:
            return true;
        case PredicateNode::Kind::False:
            return false;
        case PredicateNode::Kind::Not: {
            auto r = evaluateNode(*n.children[0], object, args);
            if (!r.ok()) return r;
            return !r.value();
        }
        case PredicateNode::Kind::And:
        case PredicateNode::Kind::Or: {
            // Both sides are evaluated so an unknown property is reported whatever the data.
            auto a = evaluateNode(*n.children[0], object, args);
            if (!a.ok()) return a;
            auto b = evaluateNode(*n.children[1], object, args);
            if (!b.ok()) return b;
            return n.kind == PredicateNode::Kind::And ? (a.value() && b.value()) : (a.value() || b.value());
        }
        case PredicateNode::Kind::Compare: {
            auto a = operandValue(n.lhs, object, args);
            if (!a.ok()) return a.takeError();
            auto b = operandValue(n.rhs, object, args);
            if (!b.ok()) return b.takeError();
            return compareValues(a.value(), n.op, b.value(), n.caseInsensitive);
        }
    }
    return false;
}

}  // namespace
}  // namespace detail

// The stages depend on each other in this order, and a failed one returns its error before a
// Predicate is built.
fnd::Result<Predicate> Predicate::parse(std::string_view text) {
    if (text.size() > detail::kMaxLength)
        return makeError(ErrorCode::InvalidPredicate, "query text too long");
    auto tokens = detail::tokenize(text);
    if (!tokens.ok()) return tokens.takeError();
    detail::Parser parser(text, std::move(tokens).value());
    auto root = parser.parseAll();
    if (!root.ok()) return root.takeError();
    Predicate p;
    // Copied because the caller's view may be gone by the time evaluate quotes the query in an
    // error.
    p.text_ = std::string(text);
    p.root_ = std::move(root).value();
    p.argumentCount_ = parser.arguments();
    return p;
}

fnd::Result<bool> Predicate::evaluate(const Object& object, const std::vector<Value>& arguments) const {
    // The count must match exactly; extra arguments are refused too. This has to run before the
    // tree is walked, since operandValue indexes the arguments unchecked.
    if (arguments.size() != argumentCount_) {
        return makeError(ErrorCode::WrongArgumentCount,
                         "query \"" + text_ + "\" takes " + std::to_string(argumentCount_) +
                             " arguments, got " + std::to_string(arguments.size()));
    }
    return detail::evaluateNode(*root_, object, arguments);
}

}  // namespace db

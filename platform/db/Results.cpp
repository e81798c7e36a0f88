/*
 * Turns a parsed predicate and sort list into one SQLite SELECT, runs it, and keeps the resulting
 * objects as the live contents of a Results handle. SqlBuilder writes the SQL, Database::compile
 * caches it by query text and sort, and Database::evaluate binds the parameters and maps rows to
 * objects. The reading methods of Results go through count(), which calls evaluate() first, so
 * they see a list matching the handle's contentVersion_. The ResultsState behind a Results is
 * shared by its copies and holds the SQL, parameters, objects, error and observers. If the handle
 * is gone, reads return what was last loaded.
 */
#include "db/Results.h"

#include <algorithm>
#include <map>

#include "db/Database.h"
#include "db/detail/Internal.h"
#include "foundation/Dispatch.h"

namespace db {

using detail::CompareOp;
using detail::Operand;
using detail::PredicateNode;
using detail::sqlName;

namespace {

// Builds the WHERE expression and joins for one query. Besides returning SQL text, it fills
// params, typesUsed and rootLinks of the state it is given, so those lists must be empty
// beforehand and must be kept together with the SQL.
class SqlBuilder {
public:
    SqlBuilder(detail::ResultsState& state, Database& db,
               std::function<detail::TypeInfo*(std::string_view)> lookup)
        : state_(state), lookup_(std::move(lookup)) {
        (void)db;
        state_.typesUsed.insert(state_.type->schema->name());
    }

    // Resolves a key path to a column, adding a join for each link it passes through. With
    // "share.status", "share" is a link on t0, so its target table is joined as t1 on t1._id =
    // t0's share column, and the result is t1's status column.
    fnd::Result<std::string> column(const std::vector<std::string>& path, bool allowLinkEnd) {
        detail::TypeInfo* type = state_.type;
        std::string alias = "t0";
        std::string prefix;
        for (std::size_t i = 0; i < path.size(); ++i) {
            auto idx = type->schema->indexOf(path[i]);
            if (!idx) {
                return makeError(ErrorCode::InvalidPredicate,
                                 "type " + type->schema->name() + " has no property " + path[i]);
            }
            const auto& p = type->schema->property(*idx);
            const bool last = i + 1 == path.size();
            // Checked before the position in the path, so a list is refused both in the middle and
            // at the end.
            if (p.type == PropertyType::List) {
                return makeError(ErrorCode::InvalidPredicate,
                                 "list " + p.name + " cannot be compared or sorted on");
            }
            // A comparison may end on the link column itself, for instance to test it against nil;
            // a sort may not.
            if (last) {
                if (p.type == PropertyType::Link && !allowLinkEnd) {
                    return makeError(ErrorCode::InvalidPredicate, "cannot sort on link " + p.name);
                }
                return alias + "." + sqlName(p.name);
            }
            if (p.type != PropertyType::Link) {
                return makeError(ErrorCode::InvalidPredicate, p.name + " is not a link");
            }
            prefix += "." + p.name;
            auto target = lookup_(p.targetType);
            if (!target) return makeError(ErrorCode::InvalidPredicate, "unknown type " + p.targetType);
            // Aliases are keyed by the path walked so far, so two uses of "share" share one join,
            // while two different links to the same table get separate aliases.
            auto it = aliases_.find(prefix);
            if (it == aliases_.end()) {
                const std::string next = std::string("t") + std::to_string(aliases_.size() + 1);
                // The join is a LEFT JOIN so that a row whose link is empty stays in the result,
                // with NULL for the target's columns. An inner join would drop it even where the
                // predicate holds for absent values.
                joins_ += " LEFT JOIN " + target->table + " AS " + next + " ON " + next + "._id = " + alias +
                          "." + sqlName(p.name);
                it = aliases_.emplace(prefix, next).first;
                state_.typesUsed.insert(target->schema->name());
                // Only the first hop starts at the queried type, so only there does *idx refer to
                // one of its own properties.
                if (i == 0) state_.rootLinks.emplace_back(*idx, target->schema->name());
            }
            alias = it->second;
            type = target;
        }
        return makeError(ErrorCode::InvalidPredicate, "empty key path");
    }

    // Literals and arguments both become numbered parameters; their values are never written into
    // the SQL text. The number is the position in params after the push, so the first is ?1. As it
    // is numbered, the same marker can appear several times in one comparison and still need a
    // single binding.
    fnd::Result<std::string> operand(const Operand& o) {
        if (o.kind == Operand::Kind::KeyPath) return column(o.path, true);
        detail::ParamSource src;
        src.isArgument = o.kind == Operand::Kind::Argument;
        src.argument = o.argument;
        src.literal = o.literal;
        state_.params.push_back(std::move(src));
        return std::string("?") + std::to_string(state_.params.size());
    }

    // Translates the tree recursively, with parentheses around each compound part so the grouping
    // of the parse survives in SQL.
    fnd::Result<std::string> node(const PredicateNode& n) {
        switch (n.kind) {
            case PredicateNode::Kind::True:
                return std::string("1");
            case PredicateNode::Kind::False:
                return std::string("0");
            case PredicateNode::Kind::Not: {
                VELMOR_TRY_ASSIGN(auto inner, node(*n.children[0]));
                return "(NOT " + inner + ")";
            }
            case PredicateNode::Kind::And:
            case PredicateNode::Kind::Or: {
                VELMOR_TRY_ASSIGN(auto a, node(*n.children[0]));
                VELMOR_TRY_ASSIGN(auto b, node(*n.children[1]));
                return "(" + a + (n.kind == PredicateNode::Kind::And ? " AND " : " OR ") + b + ")";
            }
            case PredicateNode::Kind::Compare:
                break;
        }
        VELMOR_TRY_ASSIGN(auto a, operand(n.lhs));
        VELMOR_TRY_ASSIGN(auto b, operand(n.rhs));
        // NOT of a comparison must hold where the comparison does not, also for absent values,
        // so each comparison yields 0 or 1, never NULL.
        const bool ci = n.caseInsensitive;
        // SQLite's built-in lower() folds ASCII letters only, which matches the meaning of [c].
        const std::string la = ci ? "lower(" + a + ")" : a;
        const std::string lb = ci ? "lower(" + b + ")" : b;
        const std::string textA = "typeof(" + a + ") = 'text'";
        // The searched side must be text, but the value looked for may also be an integer, which
        // is cast to its decimal text.
        const std::string textB = "typeof(" + b + ") IN ('text', 'integer')";
        const std::string nb = ci ? "lower(CAST(" + b + " AS TEXT))" : "CAST(" + b + " AS TEXT)";
        switch (n.op) {
            case CompareOp::Equal:
                // IS treats NULL as an ordinary value: NULL IS NULL gives 1 and NULL IS 'a' gives
                // 0, where = would give NULL for both.
                return "(" + la + " IS " + lb + ")";
            case CompareOp::NotEqual:
                return "(" + la + " IS NOT " + lb + ")";
            case CompareOp::Less:
                // NULL < 3 is NULL in SQL; coalesce turns it into 0, so a NOT around it gives 1.
                return "coalesce(" + la + " < " + lb + ", 0)";
            case CompareOp::LessEqual:
                return "coalesce(" + la + " <= " + lb + ", 0)";
            case CompareOp::Greater:
                return "coalesce(" + la + " > " + lb + ", 0)";
            case CompareOp::GreaterEqual:
                return "coalesce(" + la + " >= " + lb + ", 0)";
            case CompareOp::Contains:
                return "coalesce(" + textA + " AND " + textB + " AND instr(" + la + ", " + nb + ") > 0, 0)";
            case CompareOp::BeginsWith:
                return "coalesce(" + textA + " AND " + textB + " AND instr(" + la + ", " + nb + ") = 1, 0)";
            case CompareOp::EndsWith:
                // The empty suffix needs its own test: substr(x, -0) starts at position 0 and
                // returns the whole text, which would not equal ''.
                return "coalesce(" + textA + " AND " + textB + " AND (length(" + nb + ") = 0 OR substr(" +
                       la + ", -length(" + nb + ")) = " + nb + "), 0)";
            case CompareOp::HasElement: {
                const std::string e = "CAST(" + b + " AS TEXT)";
                // Commas are put around both sides so that only whole elements match: '7,70,12'
                // becomes ',7,70,12,', which contains ',70,' but not ',0,'. An element that is
                // empty or has a comma itself is refused, since '7,70' would otherwise match as a
                // run of two.
                return "coalesce(" + textA + " AND " + textB + " AND length(" + e + ") > 0 AND instr(" + e +
                       ", ',') = 0 AND instr(',' || " + a + " || ',', ',' || " + e + " || ',') > 0, 0)";
            }
        }
        return std::string("0");
    }

    const std::string& joins() const { return joins_; }

private:
    detail::ResultsState& state_;
    std::function<detail::TypeInfo*(std::string_view)> lookup_;
    // Path prefix to table alias, for example ".share" to "t1". Its size also supplies the next
    // alias number.
    std::map<std::string, std::string> aliases_;
    std::string joins_;
};

// Argument values are left out because they are bound at each run, so queries that differ only in
// arguments share one entry. Literals are part of the predicate text and therefore of the key. A
// descending sort on "status" adds "status-,".
std::string cacheKey(const detail::ResultsState& s) {
    std::string k =
        s.type->schema->name() + "\n" + (s.predicate ? s.predicate->text() : std::string()) + "\n";
    for (const auto& d : s.sort) k += d.keyPath + (d.ascending ? "+" : "-") + ",";
    return k;
}

}  // namespace

// Fills in the SQL and its companion lists, from the cache if possible. Only a successful compile
// is cached; an unknown property or bad path returns its error and leaves no entry.
fnd::Status Database::compile(detail::ResultsState& state) {
    const auto key = cacheKey(state);
    if (auto it = compiledQueries_.find(key); it != compiledQueries_.end()) {
        state.sql = it->second->sql;
        state.params = it->second->params;
        state.typesUsed = it->second->typesUsed;
        state.rootLinks = it->second->rootLinks;
        state.compiled = true;
        return {};
    }
    // Must come before the builder is created: its constructor already inserts the queried type
    // into typesUsed, and its methods append to the lists.
    state.params.clear();
    state.typesUsed.clear();
    state.rootLinks.clear();
    SqlBuilder b(state, *this, [this](std::string_view n) { return typeNamed(n); });
    std::string where;
    if (state.predicate) {
        VELMOR_TRY_ASSIGN(where, b.node(state.predicate->root()));
    }
    std::string order;
    for (const auto& d : state.sort) {
        std::vector<std::string> path;
        std::size_t start = 0;
        // Splits at the dots, so "share.status" gives two parts. An empty path gives one empty
        // part, which column() rejects as an unknown property.
        while (true) {
            auto dot = d.keyPath.find('.', start);
            path.push_back(
                d.keyPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        VELMOR_TRY_ASSIGN(auto col, b.column(path, false));
        // Each term ends with a comma and a space because the _id term always follows. That last
        // term breaks ties, so rows with equal sort values keep a fixed order between runs.
        order += col + (d.ascending ? " ASC, " : " DESC, ");
    }
    // The row id must stay in column 0 and the properties in the order of type->columns:
    // evaluate() reads the id there and starts readRow at column 1.
    std::string cols = "t0._id";
    for (auto c : state.type->columns) cols += ", t0." + sqlName(state.type->schema->property(c).name);
    state.sql = "SELECT " + cols + " FROM " + state.type->table + " AS t0" + b.joins() +
                (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + order + "t0._id ASC";
    state.compiled = true;
    // The cached copy carries just what the key determines; arguments, objects, errors and
    // observers belong to each state.
    auto cached = std::make_shared<detail::ResultsState>();
    cached->sql = state.sql;
    cached->params = state.params;
    cached->typesUsed = state.typesUsed;
    cached->rootLinks = state.rootLinks;
    compiledQueries_.emplace(key, std::move(cached));
    return {};
}

// Brings state.objects up to date, or does nothing when they already match contentVersion_.
// Version 0 never counts as current, so a fresh state is always run. Failures are recorded in
// state.error with an empty object list, and a state with an error is not queried again.
void Database::evaluate(detail::ResultsState& state) {
    if (state.version == contentVersion_ && state.version != 0) return;
    if (state.error) {
        state.objects.clear();
        return;
    }
    // Inside a write, changes still pending are flushed first so that the query can find them.
    if (inWrite_) {
        if (auto s = flushPending(); !s.ok()) {
            state.error = s.error();
            state.objects.clear();
            return;
        }
    }
    if (!state.compiled) {
        if (auto s = compile(state); !s.ok()) {
            state.error = s.error();
            state.objects.clear();
            return;
        }
    }
    auto* st = statement(state.sql);
    if (!st) {
        state.error = detail::sqliteError(db_, "preparing a query");
        state.objects.clear();
        return;
    }
    detail::StatementScope scope(st);
    for (std::size_t i = 0; i < state.params.size(); ++i) {
        const auto& p = state.params[i];
        // SQLite numbers parameters from 1, so params[0] is bound to ?1.
        st->bind(static_cast<int>(i + 1), p.isArgument ? state.arguments[p.argument] : p.literal);
    }
    auto& type = *state.type;
    const std::weak_ptr<Database> self = weak_from_this();
    // The new list is built beside the old one. The old list keeps its objects alive meanwhile, so
    // the weak entries in type.map still lock and rows that stay in the result keep the same
    // Object.
    std::vector<std::shared_ptr<Object>> out;
    out.reserve(state.objects.size());
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) {
        const auto id = st->int64At(0);
        // One live Object stands for a row: an existing one is reused without reading the row
        // again, and one is created when the id is new or its weak entry has expired.
        auto [slot, inserted] = type.map.try_emplace(id);
        std::shared_ptr<Object> o = inserted ? nullptr : slot->second.lock();
        if (!o) {
            o = type.schema->make();
            o->state_ = Object::State::Managed;
            o->database_ = self;
            o->rowId_ = id;
            readRow(type, *o, *st, 1);
            slot->second = o;
        }
        out.push_back(std::move(o));
    }
    if (rc != SQLITE_DONE) {
        state.error = detail::sqliteError(db_, "running a query");
        out.clear();
    }
    state.objects = std::move(out);
    state.version = contentVersion_;
}

// ---------------------------------------------------------------- Results

namespace {
// Locks the weak database reference into `keep`; the returned pointer may be used only while the
// caller holds `keep`.
Database* liveHandle(const std::shared_ptr<detail::ResultsState>& s, std::shared_ptr<Database>& keep) {
    if (!s) return nullptr;
    keep = s->database.lock();
    return keep.get();
}
}  // namespace

std::size_t Results::count() const {
    std::shared_ptr<Database> keep;
    if (auto* db = liveHandle(state_, keep)) db->evaluate(*state_);
    return state_ ? state_->objects.size() : 0;
}

std::shared_ptr<Object> Results::at(std::size_t index) const {
    // count() runs the query first, so the bound is checked against the same list that is indexed
    // next.
    if (index >= count()) return nullptr;
    return state_->objects[index];
}

std::vector<std::shared_ptr<Object>> Results::snapshot() const {
    count();
    return state_ ? state_->objects : std::vector<std::shared_ptr<Object>>{};
}

// Compares pointers, not values. This works because evaluate() hands out the same live Object for
// the same row.
std::optional<std::size_t> Results::indexOf(const std::shared_ptr<Object>& object) const {
    count();
    if (!state_) return std::nullopt;
    auto it = std::find(state_->objects.begin(), state_->objects.end(), object);
    if (it == state_->objects.end()) return std::nullopt;
    return static_cast<std::size_t>(it - state_->objects.begin());
}

std::optional<fnd::Error> Results::error() const {
    count();
    return state_ ? state_->error : std::nullopt;
}

fnd::Result<Results> Results::filter(std::string_view predicate, std::vector<Value> arguments) const {
    std::shared_ptr<Database> keep;
    auto* db = liveHandle(state_, keep);
    if (!db) return makeError(ErrorCode::InvalidObject, "the results' database handle is gone");
    // Combine the texts so the result stays one query; the earlier arguments come first.
    std::string text = std::string(predicate);
    std::vector<Value> all;
    if (state_->predicate) {
        // Both parts get parentheses so an OR inside either keeps its grouping: "a OR b" narrowed
        // by "c" becomes "(a OR b) AND (c)".
        text = "(" + state_->predicate->text() + ") AND (" + text + ")";
        all = state_->arguments;
    }
    all.insert(all.end(), arguments.begin(), arguments.end());
    VELMOR_TRY_ASSIGN(auto r, db->objects(state_->type->schema->name(), text, std::move(all)));
    if (!state_->sort.empty()) return r.sorted(state_->sort);
    return r;
}

Results Results::sorted(std::string keyPath, bool ascending) const {
    return sorted(std::vector<SortDescriptor>{SortDescriptor{std::move(keyPath), ascending}});
}

// Replaces the previous sort order rather than extending it. The query is compiled at once, and as
// there is no error return, a bad key path is kept in the new state, where error() reports it.
Results Results::sorted(std::vector<SortDescriptor> descriptors) const {
    if (!state_) return Results();
    auto s = state_->copyQuery();
    s->sort = std::move(descriptors);
    std::shared_ptr<Database> keep;
    if (auto* db = liveHandle(state_, keep)) {
        if (auto c = db->compile(*s); !c.ok()) s->error = c.error();
    }
    return Results(s);
}

// Registers the observer and queues its first call on the main queue, so the observer never runs
// inside observe() itself. The `alive` flag is shared with the token and also identifies this
// observer in the list.
fnd::Result<NotificationToken> Results::observe(Observer observer) const {
    std::shared_ptr<Database> db;
    if (!liveHandle(state_, db))
        return makeError(ErrorCode::InvalidObject, "the results' database handle is gone");
    VELMOR_TRY(db->checkThread());
    if (!db->mainThread_) {
        return makeError(ErrorCode::WrongThread, "results are observed on the main thread's handle only");
    }
    auto alive = std::make_shared<bool>(true);
    state_->observers.push_back(detail::ResultsState::Observer{alive, std::move(observer), false});
    // A state is listed once however many observers it has.
    if (std::none_of(db->observedResults_.begin(), db->observedResults_.end(),
                     [&](const auto& w) { return w.lock() == state_; })) {
        db->observedResults_.push_back(state_);
    }
    // Held weakly so that the queued block does not keep the result alive by itself.
    std::weak_ptr<detail::ResultsState> weak = state_;
    dispatch::main().async([weak, alive] {
        auto state = weak.lock();
        if (!state || !*alive) return;
        auto handle = state->database.lock();
        if (!handle) return;
        handle->evaluate(*state);
        // Looked up again because the observer list may have changed since the block was queued.
        auto it = std::find_if(state->observers.begin(), state->observers.end(),
                               [&](const auto& o) { return o.alive == alive; });
        if (it == state->observers.end()) return;
        const bool first = std::none_of(state->observers.begin(), state->observers.end(),
                                        [](const auto& o) { return o.initialDelivered; });
        // notifiedRows is the baseline shared by all observers of the state. Only the first
        // initial delivery sets it; resetting it for a later observer would lose changes the
        // earlier ones have not been told about.
        if (first) {
            state->notifiedRows.clear();
            for (auto& o : state->objects) state->notifiedRows.push_back(o->rowId_);
        }
        it->initialDelivered = true;
        // The function is copied out because the callback may add or remove observers, which would
        // invalidate `it`.
        auto fn = it->fn;
        ResultsChange change;
        if (state->error) {
            change.kind = ResultsChange::Kind::Error;
            change.error = *state->error;
        }
        fn(Results(state), change);
    });
    return NotificationToken(alive, state_);
}

}  // namespace db

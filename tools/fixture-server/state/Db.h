// A thin SQLite handle for the server's state: every value travels as a bound
// parameter, rows come back as JSON objects keyed by column name. One lock guards
// the connection; `Transaction` holds it across several statements.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace fixture {

struct Blob {
    std::string bytes;
};
using Arg = std::variant<std::nullptr_t, std::int64_t, double, std::string, Blob>;
using Args = std::vector<Arg>;

class Db {
public:
    static std::unique_ptr<Db> open(const std::filesystem::path& file, std::string* error);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Statements without parameters (the schema); false on any error.
    bool script(const char* sql);
    std::vector<nlohmann::json> rows(const char* sql, const Args& args = {}) const;
    std::optional<nlohmann::json> row(const char* sql, const Args& args = {}) const;
    // The first column of the first row as an integer; `fallback` without one.
    std::int64_t number(const char* sql, const Args& args = {}, std::int64_t fallback = 0) const;
    // Runs a change; returns the rowid of an insert (or of the last one).
    std::int64_t run(const char* sql, const Args& args = {});
    int changes() const;
    std::optional<std::string> blob(const char* sql, const Args& args) const;

    std::recursive_mutex& lock() const { return mutex_; }

    // Nests: an inner one joins the outer and only the outermost commits or rolls back.
    class Transaction {
    public:
        explicit Transaction(Db& db);
        ~Transaction();  // rolls back unless committed
        void commit();

    private:
        Db& db_;
        std::unique_lock<std::recursive_mutex> hold_;
        bool done_ = false;
    };

private:
    Db() = default;
    mutable std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
    int depth_ = 0;  // open transactions; only the outermost reaches SQLite
};

// Integer text ("12") as a number; `fallback` for anything else.
std::int64_t toInt(const std::string& text, std::int64_t fallback = 0);
std::int64_t intOf(const nlohmann::json& row, const char* key, std::int64_t fallback = 0);
std::string textOf(const nlohmann::json& row, const char* key);
// Appends `item` to a comma-separated list ("1,2" and "3" give "1,2,3").
void appendListed(std::string& list, const std::string& item);

}  // namespace fixture

// Error values of the database facility: domain "db" with these codes.
#pragma once

#include <string>

#include "foundation/Result.h"

namespace db {

inline constexpr const char* kErrorDomain = "db";

enum class ErrorCode : std::int64_t {
    InvalidPredicate = 1,    // the query text does not parse, or names an unknown property
    WrongArgumentCount = 2,  // fewer or more %@ arguments than placeholders
    NotInWriteTransaction = 3,
    NestedWriteTransaction = 4,
    CommitFailed = 5,         // the commit was rolled back; nothing of the transaction is stored
    DuplicatePrimaryKey = 6,  // add (not add-or-update) of an object whose key is already stored
    NotADatabase = 7,         // the file is not a database, or is damaged; it is left untouched
    MigrationFailed = 8,
    WrongThread = 9,     // a handle or its objects used off the thread that opened it
    WrongDatabase = 10,  // an object of another handle, or of an unknown type
    InvalidObject = 11,  // a deleted object, or an unmanaged one where a stored one is needed
    Io = 12,             // the file or its folder cannot be created or opened
    Sqlite = 13,         // any other failure reported by SQLite
    NoPrimaryKey = 14,   // add-or-update or lookup on a type without a primary key
    NewerSchema = 15,    // the file's schema version is above the configured one
    Locked = 16,         // another connection holds the lock the call needs; try again later
};

inline fnd::Error makeError(ErrorCode code, std::string message) {
    return fnd::Error{kErrorDomain, static_cast<std::int64_t>(code), std::move(message), {}};
}

inline bool hasCode(const fnd::Error& e, ErrorCode code) {
    return e.domain == kErrorDomain && e.code == static_cast<std::int64_t>(code);
}

}  // namespace db

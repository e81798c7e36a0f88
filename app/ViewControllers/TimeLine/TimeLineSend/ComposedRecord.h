// What both composers put into a new record and how they store it: the member as its author, a
// picture for each picked photo, the record store and the new record's feed entry. Main thread.
#pragma once

#include <memory>
#include <string_view>

#include "Picker/AssetModel.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"
#include "db/Database.h"

namespace composing {

// The signed-in member as the author: id, nick and avatar (0 and empty texts when unknown).
void setAuthor(Share& share);

// A new record's picture for a picked photo, waiting for its upload: the library keeps the
// photo; the record only names it.
[[nodiscard]] std::shared_ptr<Pics> pictureFor(const PickerAsset& picked,
                                               const std::shared_ptr<Share>& owner);

// The handle of the record store; none, logged as "<what> was not saved: ...", when it is not open.
[[nodiscard]] std::shared_ptr<db::Database> recordStore(std::string_view what);

// How a new record's feed entry goes in: the height-and-weight record is added, a composed
// record added or updated by its key.
enum class FeedWrite { Add, AddOrUpdate };

// Stores `share` in a new feed entry in one write transaction; false, logged as "<what> was
// not saved: <reason>", when the write fails.
[[nodiscard]] bool writeNewFeed(db::Database& handle, const std::shared_ptr<Share>& share, FeedWrite how,
                                std::string_view what);

}  // namespace composing

// What both composers put into a new record: the member as its author and a picture for each
// picked photo. Main thread.
#pragma once

#include <memory>

#include "Picker/AssetModel.h"
#include "Reusable/Pics.h"
#include "Reusable/Share.h"

namespace composing {

// The signed-in member as the author: id, nick and avatar (0 and empty texts when unknown).
void setAuthor(Share& share);

// A new record's picture for a picked photo, waiting for its upload: the library keeps the
// photo; the record only names it.
[[nodiscard]] std::shared_ptr<Pics> pictureFor(const PickerAsset& picked,
                                               const std::shared_ptr<Share>& owner);

}  // namespace composing

#include "Reusable/RecordSupport.h"

#include "foundation/Uuid.h"
#include "log/Log.h"

namespace records {

std::string newIden() {
    return fnd::makeUuidString();
}

void appendItem(db::List& list, std::shared_ptr<db::Object> item) {
    if (auto s = list.append(std::move(item)); !s.ok()) {
        VLOG_WARN("record list append refused: {}", s.error().message);
    }
}

}  // namespace records

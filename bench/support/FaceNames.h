// The names of the default face package ("[微笑]" and the like), in keyboard order: what the
// face benches write into their texts.
#pragma once

#include <string>
#include <vector>

#include "Reusable/Base/EmojiPackageManager.h"

namespace bench {

inline std::vector<std::string> faceNames() {
    std::vector<std::string> names;
    for (const auto& face : *EmojiPackageManager::packages().front().emojis) {
        if (face.chs) names.push_back(*face.chs);
    }
    return names;
}

}  // namespace bench

/*
 * Loads face lists from resources and answers name lookups from hash indexes built over the
 * default package. The shared state sits in one Store, reached through an atomic pointer and
 * filled on first use under its once flags. A lookup tries the exact spelling first and then the
 * decomposed one, and a reset swaps in an empty Store.
 */
#include "Reusable/Base/EmojiPackageManager.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "Reusable/Base/MainBundle.h"
#include "Reusable/Base/PropertyList.h"
#include "foundation/Paths.h"
#include "foundation/Testing.h"
#include "foundation/Text.h"
#include "graphics/AttributedString.h"
#include "log/Log.h"

namespace {

// The transparent hash, together with std::equal_to<>, lets find take a string_view without
// building a string for the probe.
template <typename Char>
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::basic_string_view<Char> s) const {
        return std::hash<std::basic_string_view<Char>>{}(s);
    }
};
template <typename Char>
using NameIndex =
    std::unordered_map<std::basic_string<Char>, const EmojiModel*, NameHash<Char>, std::equal_to<>>;

struct Store {
    std::once_flag once;
    // Must not change once indexed: the indexes hold the addresses of faces inside it.
    std::vector<EmojiPackageModel> packages;
    // Each name a face has, as written and decomposed, to the first face of that name
    // (the lookup rule's answer), so a lookup costs one probe instead of a walk that
    // normalises every name.
    NameIndex<char> byName;
    NameIndex<char> byDecomposedName;
    // The names as attributed text holds them, so that a name found there needs no
    // conversion to be looked up.
    NameIndex<char16_t> byUtf16Name;
    std::once_flag bundleOnce;
    std::filesystem::path bundlePath;
};

std::mutex& storeMutex() {
    static std::mutex m;
    return m;
}

// A reset replaces the store and keeps the old one, so references handed out
// before it stay valid.
std::shared_ptr<Store>& storeSlot() {
    static std::shared_ptr<Store> store = std::make_shared<Store>();
    return store;
}

std::vector<std::shared_ptr<Store>>& retiredStores() {
    static std::vector<std::shared_ptr<Store>> retired;
    return retired;
}

// The slot's store for readers: the converters look a face up for every bracketed
// word, and a lock each time would cost more than the lookup.
std::atomic<Store*>& currentPointer() {
    static std::atomic<Store*> current{[] {
        std::lock_guard lock(storeMutex());
        return storeSlot().get();
    }()};
    return current;
}

Store& currentStore() {
    static const bool registered = [] {
        fnd::registerTestingReset("EmojiPackageManager", [] { EmojiPackageManager::resetForTesting(); });
        return true;
    }();
    (void)registered;
    // The acquire pairs with the release in resetForTesting, so a reader that sees a new pointer
    // also sees a fully constructed Store.
    return *currentPointer().load(std::memory_order_acquire);
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

namespace {

// The first pass settles the winner for each decomposed name, since emplace keeps an existing key.
// The second maps each exact spelling to that winner, not to its own face: if face 1 writes an
// accented name decomposed and face 3 writes it composed, both spellings lead to face 1.
void indexNames(Store& store) {
    for (const auto& package : store.packages) {
        if (!package.emojis) continue;
        for (const auto& face : *package.emojis) {
            if (face.chs) store.byDecomposedName.emplace(fnd::text::nfd(*face.chs), &face);
        }
    }
    for (const auto& package : store.packages) {
        if (!package.emojis) continue;
        for (const auto& face : *package.emojis) {
            if (!face.chs) continue;
            const EmojiModel* first = store.byDecomposedName.at(fnd::text::nfd(*face.chs));
            store.byName.emplace(*face.chs, first);
            // Only a name that converts back to itself finds the same face both ways.
            std::u16string units = gfx::utf8ToUtf16(*face.chs);
            if (gfx::utf16ToUtf8(units) == *face.chs) store.byUtf16Name.emplace(std::move(units), first);
        }
    }
}

Store& builtStore() {
    Store& store = currentStore();
    // Concurrent first callers wait here until the list and indexes are complete. Nothing called
    // inside may come back to builtStore, because re-entering the same once flag deadlocks. A
    // failed load still counts as done and leaves an empty package until a reset.
    std::call_once(store.once, [&store] {
        store.packages.push_back(EmojiPackageModel{
            std::string(), std::string("默认"),
            EmojiPackageManager::addDeleteKeys(EmojiPackageManager::loadEmojiFile("emoji"))});
        indexNames(store);
    });
    return store;
}

}  // namespace

const std::vector<EmojiPackageModel>& EmojiPackageManager::packages() {
    return builtStore().packages;
}

std::vector<EmojiModel> EmojiPackageManager::addDeleteKeys(std::vector<EmojiModel> faces) {
    const auto slots = static_cast<std::size_t>(emojiPageColumns * emojiPageRows);
    // 7 by 3 gives 21 slots, so 20 faces and a delete key fill a page.
    const std::size_t perPage = slots - 1;
    std::vector<EmojiModel> out;
    out.reserve(faces.size() + faces.size() / perPage + 1);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        out.push_back(std::move(faces[i]));
        // One condition covers both cases, so a full last page gets a single delete key: 40 faces
        // give two keys, 45 give three (after the 20th, 40th and 45th), and an empty list gives
        // none.
        if ((i + 1) % perPage == 0 || i + 1 == faces.size()) out.push_back(EmojiModel::deleteKey());
    }
    return out;
}

std::vector<EmojiModel> EmojiPackageManager::parseEmojiList(std::string_view text) {
    std::vector<EmojiModel> faces;
    // Split as UTF-16 because breaks such as U+2028 take several bytes in UTF-8 but are one unit
    // here.
    std::u16string utf16 = fnd::text::toUtf16(text);
    std::size_t start = 0;
    auto takeLine = [&](std::size_t end) {
        std::string line = fnd::text::toUtf8(std::u16string_view(utf16).substr(start, end - start));
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (;;) {
            auto colon = line.find(':', from);
            parts.push_back(line.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
            if (colon == std::string::npos) break;
            from = colon + 1;
        }
        // A line without a colon is dropped, as is the empty line between CR and LF. Parts after
        // the second are ignored: "a:[x]:y" gives png "a" and chs "[x]".
        if (parts.size() < 2) return;
        json::Value dict = {{"chs", parts[1]}, {"png", parts[0]}};
        faces.emplace_back(std::string(), &dict, false);
    };
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        // Line breaks of the basic plane only; a surrogate is never one.
        if (isLineBreak(utf16[i])) {
            // takeLine reads start, so start may move only afterwards.
            takeLine(i);
            start = i + 1;
        }
    }
    // Takes a last line that has no break after it.
    if (start < utf16.size()) takeLine(utf16.size());
    return faces;
}

std::vector<EmojiModel> EmojiPackageManager::loadEmojiFile(std::string_view name) {
    auto path = MainBundle::pathForResource(name, "txt");
    if (!path) {
        VLOG_ERROR("face list \"{}.txt\" not found in {}", name, MainBundle::resourceFolder().string());
        return {};
    }
    auto text = fnd::readFile(*path);
    if (!text) {
        VLOG_ERROR("face list {} unreadable: {}", path->string(), text.error().message);
        return {};
    }
    return parseEmojiList(*text);
}

const std::filesystem::path& EmojiPackageManager::bundlePath() {
    Store& store = currentStore();
    // A flag of its own lets the path be asked for without building the default package.
    std::call_once(store.bundleOnce, [&store] {
        store.bundlePath = MainBundle::pathForResource("EmojiKeyBoard", "bundle")
                               .value_or(MainBundle::resourceFolder() / "EmojiKeyBoard.bundle");
    });
    return store.bundlePath;
}

std::vector<EmojiModel> EmojiPackageManager::loadPackage(std::string_view folder) {
    std::filesystem::path path = bundlePath() / std::string(folder) / "info.plist";
    auto root = plist::readFile(path);
    if (!root) {
        VLOG_WARN("face package {} unreadable: {}", path.string(), root.error().message);
        return {};
    }
    if (!root->is_object()) return {};
    auto emojis = root->find("emojis");
    if (emojis == root->end() || !emojis->is_array()) return {};
    std::optional<std::string> id = std::string();
    if (auto it = root->find("id"); it != root->end() && it->is_string()) id = it->get<std::string>();
    std::vector<EmojiModel> faces;
    const json::Value empty = json::Value::object();
    // An entry that is not a dictionary still yields a face, carrying only the id, so faces keep
    // the positions of the array.
    for (const auto& entry : *emojis) faces.emplace_back(id, entry.is_object() ? &entry : &empty, false);
    return faces;
}

std::optional<EmojiModel> EmojiPackageManager::emojiForName(std::string_view name,
                                                            const std::vector<EmojiPackageModel>& in) {
    // Package order, then face order, decides between equal names.
    for (const auto& package : in) {
        if (!package.emojis) continue;
        for (const auto& face : *package.emojis) {
            if (face.chs && fnd::text::canonicallyEqual(*face.chs, name)) return face;
        }
    }
    return std::nullopt;
}

const EmojiModel* EmojiPackageManager::faceNamed(std::string_view name) {
    const Store& store = builtStore();
    // An exact hit avoids normalising the name and gives the same face the decomposed index would.
    if (auto it = store.byName.find(name); it != store.byName.end()) return it->second;
    auto it = store.byDecomposedName.find(fnd::text::nfd(name));
    return it == store.byDecomposedName.end() ? nullptr : it->second;
}

const EmojiModel* EmojiPackageManager::faceNamed(std::u16string_view name) {
    const Store& store = builtStore();
    if (auto it = store.byUtf16Name.find(name); it != store.byUtf16Name.end()) return it->second;
    // A miss here is not final: the name may be spelled in another canonically equal form, which
    // the UTF-8 overload resolves.
    return faceNamed(gfx::utf16ToUtf8(name));
}

std::optional<EmojiModel> EmojiPackageManager::emojiForName(std::string_view name) {
    const EmojiModel* face = faceNamed(name);
    if (!face) return std::nullopt;
    return *face;
}

void EmojiPackageManager::resetForTesting() {
    // Fetched before locking: the pointer's first use locks the same mutex in its initialiser,
    // which would deadlock.
    std::atomic<Store*>& current = currentPointer();
    std::lock_guard lock(storeMutex());
    // The old Store is retired before the slot is overwritten; otherwise it would be destroyed
    // while callers still hold pointers into it.
    retiredStores().push_back(storeSlot());
    storeSlot() = std::make_shared<Store>();
    current.store(storeSlot().get(), std::memory_order_release);
}

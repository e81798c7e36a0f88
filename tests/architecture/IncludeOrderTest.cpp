// The layering rules, read from the sources themselves: a platform module
// includes only modules listed before it in platform/CMakeLists.txt (and never
// the app), and the app's request layer, session and store (the files directly
// in app/Reusable) include no screen of app/ViewControllers. Also: no two paths
// of the tree differ only in case (a case-insensitive disk would keep one).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Reads the source tree as text, starting at this root, and checks its layering without building
// anything. The order of the platform modules comes from their build file, and a module's position
// in that list is its rank. Quoted includes are pulled out line by line, matched to a module by
// path prefix and compared by rank with the file's own module. The checks gather violations as
// readable lines and expect the list to be empty, so one run reports them together.
const fs::path kRoot = VELMOR_SOURCE_DIR;

// A file that can't be opened gives an empty text, not an error. Callers then see no modules or
// includes, which is why one test asserts a minimum number of modules.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The modules of platform/, in the order of their add_subdirectory lines.
std::vector<std::string> moduleOrder(const std::string& cmakeLists) {
    std::vector<std::string> modules;
    // The pattern is anchored to the start of the line, so a line commented out with # adds no
    // module. Slashes are allowed for nested modules such as testing/ui.
    static const std::regex line(R"(^\s*add_subdirectory\(\s*([A-Za-z0-9_/]+)\s*\))");
    std::istringstream in(cmakeLists);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_search(l, m, line)) modules.push_back(m[1]);
    }
    return modules;
}

// The line number counts from 1, and the path is kept exactly as written between the quotes.
struct Include {
    int line;
    std::string path;
};

std::vector<Include> quotedIncludes(const std::string& source) {
    std::vector<Include> out;
    // Includes in angle brackets don't match and are left out. The backslash before the last quote
    // is needed: a bare )" there would end the raw string early.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::istringstream in(source);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
        // Counted before the match, so lines without an include keep the numbers correct.
        ++n;
        std::smatch m;
        if (std::regex_search(l, m, include)) out.push_back({n, m[1]});
    }
    return out;
}

// The module an include names: the longest module path it starts with.
std::optional<std::size_t> moduleOf(const std::string& include, const std::vector<std::string>& modules) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        // The slash makes the prefix end at a folder name; without it, "ui" would also claim a
        // path such as "uikit/A.h".
        const std::string prefix = modules[i] + "/";
        if (include.rfind(prefix, 0) != 0) continue;
        // Nested modules can share a beginning, so the longer path wins wherever it stands in the
        // list.
        if (!best || modules[i].size() > modules[*best].size()) best = i;
    }
    return best;
}

bool isSource(const fs::path& p) {
    const auto ext = p.extension();
    return ext == ".h" || ext == ".cpp";
}

// The top folders of app/: what a platform file must never include.
std::vector<std::string> appFolders() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(kRoot / "app")) {
        // The slash limits the match to includes that go through this folder.
        if (entry.is_directory()) out.push_back(entry.path().filename().string() + "/");
    }
    // Added without a slash, so that it matches file names beginning with it, such as
    // "AppDelegate.h".
    out.push_back("AppDelegate");
    return out;
}

// Every include of platform/ that reaches up the module order or into the app.
std::vector<std::string> platformViolations() {
    const auto modules = moduleOrder(readFile(kRoot / "platform" / "CMakeLists.txt"));
    const auto app = appFolders();
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "platform")) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        // The generic form uses forward slashes on every system, as the module names and includes
        // do.
        const auto relative = fs::relative(entry.path(), kRoot / "platform").generic_string();
        const auto own = moduleOf(relative, modules);
        // A file outside the listed modules has no rank to compare, so it is passed over.
        if (!own) continue;
        for (const auto& inc : quotedIncludes(readFile(entry.path()))) {
            const std::string where =
                "platform/" + relative + ":" + std::to_string(inc.line) + " includes \"" + inc.path + "\"";
            // The app is checked first, and the continue keeps an include from being reported
            // twice.
            if (std::any_of(app.begin(), app.end(),
                            [&](const auto& a) { return inc.path.rfind(a, 0) == 0; })) {
                out.push_back(where + ", a part of the app");
                continue;
            }
            // An include that names no listed module gives no rank and is ignored. Equal ranks are
            // allowed: with log at 0 and foundation at 1, a log file that includes
            // "foundation/A.h" is reported, but not the reverse.
            const auto used = moduleOf(inc.path, modules);
            if (used && *used > *own)
                out.push_back(where + ": " + modules[*used] + " comes after " + modules[*own]);
        }
    }
    // Directory iteration has no fixed order, so sorting keeps the failure text the same from run
    // to run.
    std::sort(out.begin(), out.end());
    return out;
}

// Includes of screens from the request layer, the session and the store.
std::vector<std::string> reusableViolations() {
    std::vector<std::string> out;
    // This iterator does not go into subfolders: the rule covers the files directly in this
    // folder.
    for (const auto& entry : fs::directory_iterator(kRoot / "app" / "Reusable")) {
        if (!entry.is_regular_file() || !isSource(entry.path())) continue;
        for (const auto& inc : quotedIncludes(readFile(entry.path()))) {
            if (inc.path.rfind("ViewControllers/", 0) != 0) continue;
            out.push_back("app/Reusable/" + entry.path().filename().string() + ":" +
                          std::to_string(inc.line) + " includes \"" + inc.path + "\"");
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Each entry starts on a new indented line, which sets the list apart from GoogleTest's own
// message.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

TEST(IncludeOrder, TheModuleOrderIsReadFromThePlatformBuildFile) {
    const auto modules = moduleOrder(readFile(kRoot / "platform" / "CMakeLists.txt"));
    // With an empty module list the platform check would find nothing to compare and pass, so this
    // test fails first if the build file was not read as expected.
    ASSERT_GE(modules.size(), 10u);
    const auto at = [&](const std::string& m) { return std::find(modules.begin(), modules.end(), m); };
    EXPECT_LT(at("log"), at("foundation"));
    EXPECT_LT(at("graphics"), at("ui"));
    EXPECT_LT(at("ui"), at("nodes"));
    // A missing module would give end() here, and the index computed from it below would mean
    // nothing.
    EXPECT_NE(at("testing/ui"), modules.end());
    EXPECT_EQ(moduleOf("testing/ui/UiDriver.h", modules), at("testing/ui") - modules.begin());
    EXPECT_EQ(moduleOf("ui/View.h", modules), at("ui") - modules.begin());
    // A bare file name has no folder in front, so it belongs to no module.
    EXPECT_FALSE(moduleOf("View.h", modules));
}

TEST(IncludeOrder, NoPlatformModuleIncludesOneAfterItOrTheApp) {
    const auto violations = platformViolations();
    EXPECT_TRUE(violations.empty()) << joined(violations);
}

TEST(IncludeOrder, TheRequestLayerSessionAndStoreIncludeNoScreen) {
    const auto violations = reusableViolations();
    EXPECT_TRUE(violations.empty()) << joined(violations);
}

TEST(FileNames, NoTwoPathsDifferOnlyInCase) {
    // The key is the lower-cased path and the value lists the real paths that share it; "app/User"
    // and "app/user" meet under one key.
    std::map<std::string, std::vector<std::string>> byFolded;
    for (const char* top :
         {"app", "platform", "tests", "tools", "bench", "docs", "config", "scripts", "cmake"}) {
        // Folders that don't exist are skipped, since the iterator would throw on them.
        if (!fs::exists(kRoot / top)) continue;
        // Directories are visited as well as files, so two folder names that differ only in case
        // are also found.
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            const auto path = fs::relative(entry.path(), kRoot).generic_string();
            std::string folded = path;
            // The lambda takes an unsigned char because std::tolower is undefined for negative
            // values, which the bytes of a non-ASCII name can have as plain char.
            std::transform(folded.begin(), folded.end(), folded.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            byFolded[folded].push_back(path);
        }
    }
    std::vector<std::string> clashes;
    for (const auto& [folded, paths] : byFolded) {
        // When more than two paths share a key, the first two are named.
        if (paths.size() > 1) clashes.push_back(paths[0] + " / " + paths[1]);
    }
    EXPECT_TRUE(clashes.empty()) << joined(clashes);
}

}  // namespace

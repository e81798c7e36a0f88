// A headless run's script: steps, one a line, '#' starting a comment line.
// Each step is a verb and the rest of its line; the runner knows the generic
// verbs, the program adds its own (launch, open-link, push, ...).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Result.h"

namespace harness {

struct ScriptStep {
    int line = 0;          // 1-based line in the script
    std::string verb;      // the first word
    std::string argument;  // the rest of the line, trimmed
    std::string text;      // the whole step as written, for messages
};

struct Script {
    std::string name;  // the file's name, for messages
    std::vector<ScriptStep> steps;

    [[nodiscard]] static Script parse(const std::string& source, std::string name = "script");
    [[nodiscard]] static fnd::Result<Script> load(const std::filesystem::path& path);
};

// Splits `argument` at spaces into words; a word may be quoted with "..." to hold spaces.
[[nodiscard]] fnd::Result<std::vector<std::string>> splitWords(const std::string& argument);

// Turns \n, \t, \b and \\ in a typed text into Return, Tab, the delete key and a backslash.
[[nodiscard]] std::string unescapeTyped(const std::string& text);

}  // namespace harness

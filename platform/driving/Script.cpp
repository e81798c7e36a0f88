/*
 * Cuts script text into steps and offers the two helpers that take a step's argument further
 * apart. Loading reads the file and hands its text to the parser, which accepts unknown verbs and
 * leaves quotes and backslashes in the argument as written. An error therefore comes only from an
 * unreadable file or, later, from an unclosed quote when an argument is split.
 */
#include "driving/Script.h"

#include <sstream>

#include "foundation/Paths.h"

namespace harness {
namespace {

std::string trim(const std::string& s) {
    // The \r matters for CRLF files, since getline strips only the \n.
    const auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    const auto end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

}  // namespace

Script Script::parse(const std::string& source, std::string name) {
    Script script;
    script.name = std::move(name);
    std::istringstream in(source);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        // Counted before the skip below, so blank and comment lines keep later numbers true.
        ++line;
        const std::string text = trim(raw);
        if (text.empty() || text.front() == '#') continue;
        ScriptStep step;
        step.line = line;
        step.text = text;
        const auto space = text.find_first_of(" \t");
        step.verb = text.substr(0, space);
        step.argument = space == std::string::npos ? std::string() : trim(text.substr(space));
        script.steps.push_back(std::move(step));
    }
    return script;
}

fnd::Result<Script> Script::load(const std::filesystem::path& path) {
    auto source = fnd::readFile(path);
    if (!source.ok()) return source.error().withContext("cannot read the script " + path.string());
    return parse(*source, path.filename().string());
}

fnd::Result<std::vector<std::string>> splitWords(const std::string& argument) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : argument) {
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            // Opening a quote already starts a word, so "" yields an empty one, and a"b c"d yields
            // the single word ab cd.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) return fnd::makeError("harness.script", 1, "a quote is not closed");
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string unescapeTyped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Other pairs, and a backslash at the very end, stay as typed; \\n gives a backslash and
        // an n, because both backslashes are consumed together.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 't' || next == 'b' || next == '\\') {
                out += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'b' ? '\b' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

}  // namespace harness

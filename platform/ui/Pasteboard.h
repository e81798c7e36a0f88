// The general pasteboard: the text last copied, and every write in order for
// tests. A desktop run mirrors writes to the system clipboard through the
// hook the window installs (onStringChanged). Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Pasteboard {
public:
    static Pasteboard& general();

    const std::optional<std::string>& string() const { return string_; }
    void setString(std::string text);

    const std::vector<std::string>& historyForTesting() const { return history_; }
    void resetForTesting();

    // Called after every write with the new text (the desktop window's clipboard).
    std::function<void(const std::string&)> onStringChanged;

private:
    Pasteboard() = default;
    std::optional<std::string> string_;
    std::vector<std::string> history_;
};

}  // namespace ui

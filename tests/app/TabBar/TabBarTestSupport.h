// A test world for the main screens: the harness and fixture server of ServerAppTest, a
// real application delegate installed as the shared one, and a tab bar built as
// the "main" route builds it, shown in the key window.
#pragma once

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "AppDelegate.h"
#include "AppTestSupport.h"
#include "ViewControllers/TabBar/TabBarViewController.h"

// What a tab shows: its badge text and whether its red dot is up.
struct TabMark {
    std::optional<std::string> badge;
    bool dot = false;
    friend bool operator==(const TabMark&, const TabMark&) = default;
    friend void PrintTo(const TabMark& m, std::ostream* os) {
        *os << (m.badge ? "badge \"" + *m.badge + "\"" : std::string("no badge"))
            << (m.dot ? ", dot" : ", no dot");
    }
};

class TabBarTest : public ServerAppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // What tab `index` shows.
    TabMark mark(std::size_t index) const;

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<TabBarViewController> tabs;
};

// Collects what is written to the standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    std::string text() const { return buffer_.str(); }

private:
    std::ostringstream buffer_;
    std::streambuf* previous_;
};

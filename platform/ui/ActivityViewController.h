// The system share sheet for a few items (an image, or an image's encoded data). There is
// no sharing service on this platform: presenting it records what was offered, and the
// member closes it (tests read the record and dismiss it). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "graphics/Image.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace ui {

struct ShareItem {
    gfx::ImagePtr image;             // the picture itself, or
    std::vector<std::uint8_t> data;  // its encoded bytes
    std::string dataUti;             // "public.jpeg", "public.png", "com.compuserve.gif"
};

class ActivityViewController : public ViewController {
public:
    explicit ActivityViewController(std::vector<ShareItem> items) : items_(std::move(items)) {}
    std::string className() const override { return "ActivityViewController"; }
    const std::vector<ShareItem>& activityItems() const { return items_; }
    // Where a popover would point (the view the sheet was opened from).
    std::weak_ptr<View> sourceView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Every sheet presented since the last reset, oldest first.
    static const std::vector<std::vector<ShareItem>>& history();
    static void resetHistoryForTesting();

private:
    std::vector<ShareItem> items_;
    bool recorded_ = false;
};

}  // namespace ui

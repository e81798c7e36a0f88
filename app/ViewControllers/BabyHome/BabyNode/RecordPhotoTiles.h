// The photo grid of a record on a child's page and the photo browser it opens, shared by the
// list row and the detail cell: at most nine tiles (the server's copies by address, pictures
// still on the device from the photo library), the ninth darkly blurred under "+N" when there
// are ten or more, and one browser item per picture. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Reusable/Share.h"
#include "nodes/ControlNode.h"
#include "nodes/ImageNode.h"
#include "nodes/Layout.h"
#include "ui/ViewController.h"

namespace recordtiles {

struct Options {
    // The width library photos are asked for.
    double localWidth = 150;
    // The list row: a single local picture through the fit loader, grid pictures also by address.
    // The detail cell: a single local picture through the plain loader, local pictures never by
    // address.
    bool detail = false;
};

using TapAction = std::function<void(nodes::ControlNode& tile)>;

// Appends the tiles of `record` to `photos` and adds their nodes to `holder`.
void build(const Share& record, nodes::DisplayNode& holder, std::vector<nodes::LayoutElementPtr>& photos,
           const Options& options, const TapAction& tap);

// The image tile of grid element `index` (the ninth may be the overflow composite), if any.
[[nodiscard]] std::shared_ptr<nodes::NetworkImageNode> tileAt(
    const std::vector<nodes::LayoutElementPtr>& photos, std::size_t index);

// Opens the browser over every picture of `record` from the tapped tile, in `page`'s
// navigation container. A picture without its large copy opens from the library by its asset.
void openBrowser(const Share& record, const std::vector<nodes::LayoutElementPtr>& photos,
                 nodes::ControlNode& tapped, const std::shared_ptr<ui::ViewController>& page,
                 const Options& options);

}  // namespace recordtiles

/*
 * Walks a view tree depth first and appends to one shared string, each parent before its subviews.
 */
#include "render/ViewTreeDump.h"

#include <fmt/format.h>

namespace render {
namespace {

void dumpInto(std::string& out, const ui::View& view, int depth, DumpScope scope) {
    const bool invisible = view.isHidden() || view.alpha() < 0.01;
    // Returning here drops the whole subtree, so a visible child of a hidden parent is not listed
    // either.
    if (invisible && scope == DumpScope::VisibleOnly) return;
    const auto f = view.frame();
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += fmt::format("{} ({:g},{:g},{:g},{:g})", view.className(), f.origin.x, f.origin.y, f.size.width,
                       f.size.height);
    if (!view.accessibilityIdentifier().empty()) out += fmt::format(" id={}", view.accessibilityIdentifier());
    if (view.tag() != 0) out += fmt::format(" tag={}", view.tag());
    // Marks the view's own state only: with Everything, children of a hidden view lack the mark
    // unless they are hidden themselves.
    if (invisible) out += " hidden";
    if (auto text = view.displayedText(); !text.empty()) out += fmt::format(" \"{}\"", text);
    out += '\n';
    for (const auto& sub : view.subviews()) dumpInto(out, *sub, depth + 1, scope);
}

}  // namespace

std::string dumpViewTree(const ui::View& root, DumpScope scope) {
    std::string out;
    dumpInto(out, root, 0, scope);
    return out;
}

}  // namespace render

// The visible view tree as indented text, one view a line: class, frame,
// accessibility identifier, tag and the text it shows. For headless runs and
// for reading a screen in a failing test.
#pragma once

#include <string>

#include "ui/View.h"

namespace render {

enum class DumpScope { VisibleOnly, Everything };

std::string dumpViewTree(const ui::View& root, DumpScope scope = DumpScope::VisibleOnly);

}  // namespace render

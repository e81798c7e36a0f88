/*
 * Groups a record's photo indexes into rows and computes the size of each photo.
 */
#include "ViewControllers/TimeLine/TimeLinePhotoGrid.h"

#include <algorithm>

namespace timeline {

std::vector<std::vector<std::size_t>> photoRows(std::size_t count) {
    std::vector<std::vector<std::size_t>> rows;
    if (count == 4) return {{0, 1}, {2, 3}};
    for (std::size_t i = 0; i < count; ++i) {
        // A row opens at index 0, 3, 6, so back() always has one; five photos give {0,1,2} and
        // {3,4}.
        if (i % 3 == 0) rows.emplace_back();
        rows.back().push_back(i);
    }
    return rows;
}

gfx::Size photoSize(std::size_t count, double size300Height, double screenWidth) {
    if (count == 1) return {150, 0.5 * std::min(size300Height, 600.0)};
    const double side = (screenWidth - 11 - 22 - 4 - 45) / 3;
    return {side, side};
}

}  // namespace timeline
